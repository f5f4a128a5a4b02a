#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

// Number formatting and parsing that ignores the process locale. Qt sets the user's
// locale at start-up; a comma locale must not turn "0.70" into "0,70" in a file, nor
// make "0.70" read back as 0. All of these are safe to call from any thread.

// printf-style formatting with the C locale's numerics, whatever the process locale.
std::string StrPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VStrPrintf(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// Decimal text to int the way the C runtime's atoi/_wtoi does it: leading blanks,
// an optional sign, then digits up to the first other character; 0 when there are
// no digits. Never throws; a value out of range saturates at INT_MIN / INT_MAX.
int ParseDecimalInt(std::string_view text);

// Text to double the way atof/_wtof does it, with '.' as the decimal point: leading
// blanks, then the longest prefix that is a number; 0.0 when there is none.
double ParseDouble(std::string_view text);
