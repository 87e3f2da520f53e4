/*
 * Copies argv[1] onward byte for byte, leaving out the program's own name.
 */
#include "platform/ProgramArguments.h"

namespace vrok {

std::vector<std::string> ProgramArguments(int argc, const char* const* argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return arguments;
}

} // namespace vrok
