#include "app/LoadItemCatalog.h"

#include "platform/FileSystem.h"

namespace vrok {

std::string LoadItemCatalog(const std::string& path, FileSystem& files, ItemCatalog& catalog)
{
    std::string bytes;
    std::string message;
    if (!files.readWhole(path, bytes, message) && message.empty()) {
        message = CannotOpenMessage(path); // a failure is never silent
    }
    return BuildItemCatalog(bytes, message, catalog);
}

} // namespace vrok
