#include "app/status_fields.h"

#include <cstddef>

namespace {

constexpr size_t kRegisterPos = 35;
constexpr size_t kRegisterLength = 4;
constexpr size_t kValuePos = 46;
constexpr size_t kByteValueLength = 4;
constexpr size_t kWordValueLength = 10;
// A four-byte write's log line is 57 characters long, a one-byte write's 51.
constexpr size_t kWordLineLength = 54;

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The byte offset where character `index` starts; the text's size past its end.
size_t ByteOffsetOf(const std::string& text, size_t index)
{
    size_t characters = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if (IsContinuationByte(text[at]))
            continue;
        if (characters == index)
            return at;
        ++characters;
    }
    return text.size();
}

size_t CharacterCount(const std::string& text)
{
    size_t count = 0;
    for (char c : text)
        count += IsContinuationByte(c) ? 0 : 1;
    return count;
}

// Up to `count` characters from character `pos`.
std::string Characters(const std::string& text, size_t pos, size_t count)
{
    const size_t begin = ByteOffsetOf(text, pos);
    return text.substr(begin, ByteOffsetOf(text, pos + count) - begin);
}

}  // namespace

StatusFields StatusFieldsOfLogLine(const std::string& line)
{
    const size_t valueLength = CharacterCount(line) < kWordLineLength ? kByteValueLength : kWordValueLength;
    return {" Register : " + Characters(line, kRegisterPos, kRegisterLength),
            " Value : " + Characters(line, kValuePos, valueLength)};
}
