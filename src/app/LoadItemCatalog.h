#pragma once

#include <string>

#include "catalog/ItemCatalog.h"

namespace vrok {

class FileSystem;

// Reads the item info file at `path` into `catalog`. After a failure the program is to end.
Failure LoadItemCatalog(const std::string& path, FileSystem& files, ItemCatalog& catalog);

} // namespace vrok
