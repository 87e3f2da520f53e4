/*
 * Runs vrok-inspect with the item catalog file beside the program as the default catalog, and with
 * the system's files wrapped in ReadOnlyFiles; returns RunInspect's exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "catalog/ItemCatalog.h"
#include "inspect/Inspect.h"
#include "inspect/ReadOnlyFiles.h"
#include "platform/FileAccess.h"
#include "platform/ProgramFolder.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::ios::sync_with_stdio(false);
    const std::string defaultCatalog = vrok::ProgramFolder() + std::string(vrok::kItemInfoFileName);
    vrok::ReadOnlyFiles files(vrok::NativeFileSystem());
    return vrok::RunInspect(args, files, defaultCatalog, std::cout, std::cerr);
}
