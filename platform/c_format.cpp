#include "platform/c_format.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <locale.h>

namespace {

// One C locale object for the whole process; newlocale is thread-safe and the object
// is never freed, so every thread can switch to it with uselocale.
locale_t CLocale()
{
    static const locale_t kLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return kLocale;
}

// Switches the calling thread to the C locale for its lifetime.
class CThreadCLocale {
public:
    CThreadCLocale() : m_previous(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(0)) {}
    ~CThreadCLocale()
    {
        if (m_previous)
            uselocale(m_previous);
    }
    CThreadCLocale(const CThreadCLocale&) = delete;
    CThreadCLocale& operator=(const CThreadCLocale&) = delete;

private:
    locale_t m_previous;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::string VStrPrintf(const char* format, va_list args)
{
    CThreadCLocale cLocale;
    va_list copy;
    va_copy(copy, args);
    char small[256];
    int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0)
        return {};
    if (static_cast<size_t>(length) < sizeof small)
        return std::string(small, static_cast<size_t>(length));
    std::vector<char> big(static_cast<size_t>(length) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), static_cast<size_t>(length));
}

std::string StrPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = VStrPrintf(format, args);
    va_end(args);
    return text;
}

int ParseDecimalInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate as a negative number so that INT_MIN itself is reachable.
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 - (text[i] - '0');
        if (value < static_cast<long long>(INT_MIN) - 1)
            value = static_cast<long long>(INT_MIN) - 1;
    }
    if (!negative)
        return value < -static_cast<long long>(INT_MAX) ? INT_MAX : static_cast<int>(-value);
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

double ParseDouble(std::string_view text)
{
    // strtod needs a terminated string; copying also keeps it inside the view.
    std::string copy(text);
    if (locale_t cLocale = CLocale())
        return strtod_l(copy.c_str(), nullptr, cLocale);
    CThreadCLocale fallback;
    return std::strtod(copy.c_str(), nullptr);
}
