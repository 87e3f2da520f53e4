#pragma once

#include <string>
#include <vector>

namespace vrok {

// The arguments the program was started with, after its own name, as the UTF-8 the core uses. On Windows they come
// from the wide command line, split as the system splits it, so a letter outside the ANSI code page (a Czech Č on a
// Western system) survives, and `argv` is not looked at; elsewhere they are argv's bytes as they are, for a file name
// need not be UTF-8.
std::vector<std::string> ProgramArguments(int argc, const char* const* argv);

} // namespace vrok
