/*
 * Turns each LF into CR LF in memory; an existing CR LF becomes CR CR LF, since nothing looks
 * back.
 */
#include "platform/text_file.h"

std::string TextModeBytes(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return bytes;
}

FileWriteResult WriteTextModeFile(const std::string& path, std::string_view text)
{
    return WriteFileAtomically(path, TextModeBytes(text));
}
