#pragma once

#include <string>

#include "catalog/ItemCatalog.h"

namespace vrok {

class FileSystem;

// Reads the item info file at `path` into `catalog`. Returns the message to show, empty when none.
// When it is not empty the program is to end.
std::string LoadItemCatalog(const std::string& path, FileSystem& files, ItemCatalog& catalog);

} // namespace vrok
