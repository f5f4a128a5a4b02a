#pragma once

#include <string>
#include <vector>

// Every key of an INI file as Python's configparser reads it (the outside reader
// of tests/platform/py/read_ini.py, interpolation off): "section\x1fkey\x1fvalue"
// lines, in file order.
std::vector<std::string> ReadWithConfigParser(const std::string& path);
