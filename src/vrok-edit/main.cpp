#include <iostream>
#include <string>
#include <vector>

#include "catalog/ItemCatalog.h"
#include "platform/FileSystem.h"
#include "platform/ProgramArguments.h"
#include "platform/ProgramFolder.h"
#include "vrok-edit/Edit.h"

int main(int argc, char** argv)
{
    // On Windows from the wide command line: argv has been through the ANSI code page, which loses Czech letters.
    const std::vector<std::string> args = vrok::ProgramArguments(argc, argv);
    std::ios::sync_with_stdio(false);
    const std::string defaultCatalog = vrok::ProgramFolder() + std::string(vrok::kItemInfoFileName);
    return vrok::RunEdit(args, vrok::NativeFileSystem(), defaultCatalog, VROK_VERSION, std::cout, std::cerr);
}
