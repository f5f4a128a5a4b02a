/*
 * Turns a stored serial set-up into a PortInfo and back. Parse splits the text at the semicolons,
 * takes the port name out of the friendly name and reads four numbers by position; Format writes
 * the same order. The functions keep no state, and number ranges are left to the caller.
 */
#include "link/port_info.h"

#include <cctype>
#include <charconv>
#include <vector>

namespace {

// Empty fields in the middle are kept so that later positions do not shift: "A;;8;" gives "A", ""
// and "8". The closing semicolon adds no further field.
std::vector<std::string> SplitFields(const std::string& text)
{
    std::vector<std::string> fields;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(';', pos);
        if (end == std::string::npos)
            end = text.size();
        fields.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return fields;
}

// Leading blanks, an optional sign, then digits up to the first other character;
// 0 when there are none or the number does not fit.
int DecimalField(const std::vector<std::string>& fields, size_t index)
{
    if (index >= fields.size())
        return 0;
    const std::string& field = fields[index];
    size_t pos = 0;
    while (pos < field.size() && std::isspace(static_cast<unsigned char>(field[pos])))
        ++pos;
    bool negative = false;
    // The sign is taken by hand because from_chars accepts no plus sign and skips no blanks.
    if (pos < field.size() && (field[pos] == '+' || field[pos] == '-')) {
        negative = field[pos] == '-';
        ++pos;
    }
    int value = 0;
    auto [ptr, ec] = std::from_chars(field.data() + pos, field.data() + field.size(), value);
    if (ec != std::errc())
        return 0;
    return negative ? -value : value;
}

}  // namespace

// The result is reset first, so after a false return it holds field 0 as friendly name and
// defaults elsewhere. A name with "COM" but no ")" still parses, with an empty port name.
bool PortInfo::Parse(const std::string& text, PortInfo& info)
{
    std::vector<std::string> fields = SplitFields(text);
    info = PortInfo();
    if (!fields.empty())
        info.friendlyName = fields[0];
    if (info.friendlyName.find("COM") == std::string::npos)
        return false;
    info.portName = PortNameOf(info.friendlyName);
    info.baud = DecimalField(fields, 1);
    info.dataBits = DecimalField(fields, 2);
    info.parity = DecimalField(fields, 3);
    info.stopBits = DecimalField(fields, 4);
    return true;
}

std::string PortInfo::Format(const std::string& friendlyName, int baud, int dataBits, int parity,
                             int stopBits)
{
    return friendlyName + ";" + std::to_string(baud) + ";" + std::to_string(dataBits) + ";" +
           std::to_string(parity) + ";" + std::to_string(stopBits) + ";";
}

// Stricter than the test in Parse: "COM5" passes there but not here, for want of the bracket.
bool PortInfo::NamesComPort(const std::string& text)
{
    return text.find("(COM") != std::string::npos;
}

// In "USB Serial Port (COM5)" the "COM" starts at 17 and the last ")" is at 21, so four
// characters, "COM5", are returned.
std::string PortInfo::PortNameOf(const std::string& friendlyName)
{
    size_t start = friendlyName.find("COM");
    size_t close = friendlyName.rfind(')');
    if (start == std::string::npos || close == std::string::npos || close < start)
        return {};
    return friendlyName.substr(start, close - start);
}
