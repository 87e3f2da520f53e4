/*
 * Reads the item info file whole through the given FileSystem and hands the bytes, with any read
 * failure, to BuildItemCatalog.
 */
#include "app/LoadItemCatalog.h"

#include "platform/FileSystem.h"

namespace vrok {

Failure LoadItemCatalog(const std::string& path, FileSystem& files, ItemCatalog& catalog)
{
    std::string bytes;
    Failure failure;
    if (!files.readWhole(path, bytes, failure) && !failure) {
        failure = {Failure::Kind::CannotOpenFile, path}; // a failure is never silent
    }
    return BuildItemCatalog(bytes, failure, catalog);
}

} // namespace vrok
