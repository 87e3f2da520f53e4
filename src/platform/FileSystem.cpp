/*
 * Builds the message for a file that cannot be opened.
 */
#include "platform/FileSystem.h"

namespace vrok {

std::string CannotOpenMessage(const std::string& path)
{
    return "Cannot open file " + path;
}

} // namespace vrok
