// Feeds arbitrary bytes to the INI reader as a file, checks that the file parsed
// once answers as the reader of one key does, and that a key written into any
// file reads back as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/private_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view file(reinterpret_cast<const char*>(data), size);

    // Names taken from the input itself: its first line as a section, its second
    // as a key, so that the fuzzer can steer into matching paths.
    size_t firstEnd = file.find_first_of("\r\n");
    std::string_view first = file.substr(0, firstEnd);
    std::string_view rest = firstEnd == std::string_view::npos ? std::string_view() : file.substr(firstEnd + 1);
    std::string_view second = rest.substr(0, rest.find_first_of("\r\n"));
    // The file read once answers every question as the reader of one key does.
    const CProfileText parsed(file);
    for (size_t bufferSize : {size_t{0}, size_t{1}, size_t{7}, kProfileBufferSize}) {
        std::string value = GetProfileStringFromText(file, first, second, "def ", bufferSize);
        if (bufferSize > 0 && value.size() > 4 * (bufferSize - 1))
            abort();
        if (parsed.Get(first, second, "def ", bufferSize) != value)
            abort();
        if (parsed.Get("Information", "NumberOfSection", "00", bufferSize) !=
            GetProfileStringFromText(file, "Information", "NumberOfSection", "00", bufferSize))
            abort();
    }

    // The value has a character outside the BMP, so a UTF-16LE file needs a surrogate
    // pair for it.
    const std::string_view kValue = "v1 \xC3\xA9\xF0\x9F\x94\x8A";
    std::string once = SetProfileStringInText(file, "Fz", "k", kValue);
    if (GetProfileStringFromText(once, "fz", " K ", "missing") != kValue)
        abort();
    // A UTF-16LE file stays one, and no other file becomes one.
    const std::string_view kUtf16Bom = "\xFF\xFE";
    if ((file.substr(0, 2) == kUtf16Bom) != (once.substr(0, 2) == kUtf16Bom))
        abort();
    // Writing the same key again changes nothing more: the rewrite is stable.
    if (SetProfileStringInText(once, "Fz", "k", kValue) != once)
        abort();
    return 0;
}
