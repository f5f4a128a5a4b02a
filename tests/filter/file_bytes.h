#pragma once

// Whole files as bytes, for the tests that check what a page wrote byte for byte.
#include <fstream>
#include <sstream>
#include <string>

namespace filter_test {

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace filter_test
