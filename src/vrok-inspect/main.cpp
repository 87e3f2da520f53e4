#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <iostream>
#include <string>
#include <vector>

#include "app/StandardOutput.h"
#include "catalog/ItemCatalog.h"
#include "editing/Messages.h"
#include "platform/FileSystem.h"
#include "platform/ProgramArguments.h"
#include "platform/ProgramFolder.h"
#include "vrok-inspect/Inspect.h"

int main(int argc, char** argv)
{
    // On Windows from the wide command line: argv has been through the ANSI code page, which loses Czech letters.
    const std::vector<std::string> args = vrok::ProgramArguments(argc, argv);
    std::ios::sync_with_stdio(false);
#ifdef _WIN32
    // The made catalog's CR LF go out as they are, not doubled by the text mode.
    if (!args.empty() && args[0] == "make-catalog")
        _setmode(_fileno(stdout), _O_BINARY);
#endif
    const std::string defaultCatalog = vrok::ProgramFolder() + std::string(vrok::kItemInfoFileName);
    vrok::StandardOutput output;
    std::ostream out(&output);
    const int code = vrok::RunInspect(args, vrok::NativeFileSystem(), defaultCatalog, out, std::cerr);
    if (!output.finish()) {
        std::cerr << vrok::MessageText({vrok::Failure::Kind::CannotWriteOutput, output.failure()}) << '\n';
        return 1;
    }
    return code;
}
