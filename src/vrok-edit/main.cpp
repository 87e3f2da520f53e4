#include <iostream>
#include <string>
#include <vector>

#include "app/StandardOutput.h"
#include "catalog/ItemCatalog.h"
#include "editing/Messages.h"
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
    vrok::StandardOutput output;
    std::ostream out(&output);
    const vrok::EditOutcome outcome =
        vrok::RunEdit(args, vrok::NativeFileSystem(), defaultCatalog, VROK_VERSION, out, std::cerr);
    if (!output.finish()) {
        // A script that retries a run whose save was written would make its edits twice.
        using Kind = vrok::Failure::Kind;
        std::cerr << vrok::MessageText(
                         {outcome.written ? Kind::OutputAfterWrite : Kind::CannotWriteOutput, output.failure()})
                  << '\n';
        return outcome.written ? 0 : 1;
    }
    return outcome.exitCode;
}
