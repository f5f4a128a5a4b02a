#pragma once

#include <string>
#include <string_view>

#include "platform/atomic_file.h"

// Files that the Windows tool wrote in text mode (the XML exports, the workbooks,
// the C header): every "\n" of the text becomes CR LF on disk and every character
// is one byte.

// The bytes of text as a text-mode write puts them on disk.
std::string TextModeBytes(std::string_view text);

// Replaces the file at path with the text-mode bytes of text, atomically.
FileWriteResult WriteTextModeFile(const std::string& path, std::string_view text);
