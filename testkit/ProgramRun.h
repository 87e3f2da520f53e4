#pragma once

// A built program run through the POSIX shell, its output caught in files, for the tests of the command-line tools.

#ifndef _WIN32

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/Fixtures.h"

namespace vrok::test {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string ShellQuoted(const std::string& arg)
{
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string ReadText(const std::filesystem::path& path)
{
    const std::vector<std::uint8_t> bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Runs `program` with the arguments in `dir`'s files; `env` is put in front of the command (e.g. "WINEPREFIX=...").
// Its standard output goes to `outTo` when given (e.g. /dev/full), `out` then stays empty.
inline ProgramRun RunProgram(const std::string& program, const TempDir& dir, const std::vector<std::string>& args,
                             const std::string& env = "", const std::string& outTo = "")
{
    std::string command = env + " " + ShellQuoted(program);
    for (const std::string& arg : args)
        command += " " + ShellQuoted(arg);
    const std::filesystem::path out = dir / "stdout.txt";
    const std::filesystem::path err = dir / "stderr.txt";
    writeTextFile(out, "");
    command += " >" + ShellQuoted(outTo.empty() ? out.string() : outTo) + " 2>" + ShellQuoted(err.string());
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
}

} // namespace vrok::test

#endif
