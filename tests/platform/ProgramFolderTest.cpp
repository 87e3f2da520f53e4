/*
 * Checks that ProgramFolder returns the folder holding the running test program, ending in the
 * platform separator, and off Windows that the folder is already canonical.
 */
#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/TempFolder.h"

namespace vrok {
namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
constexpr const char* kProgramSuffix = ".exe";
#else
constexpr char kSeparator = '/';
constexpr const char* kProgramSuffix = "";
#endif

TEST(ProgramFolder, HoldsTheRunningProgramAndEndsWithTheSeparator)
{
    const std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), kSeparator);
    const std::filesystem::path program = test::fsPath(folder + VROK_TEST_PROGRAM_NAME + kProgramSuffix);
    EXPECT_TRUE(std::filesystem::is_regular_file(program)) << test::utf8(program);
#ifndef _WIN32
    EXPECT_TRUE(std::filesystem::equivalent(program, "/proc/self/exe"));
    // parent_path only drops the trailing separator, so equality means the folder has no links or
    // dot segments left to resolve.
    EXPECT_EQ(std::filesystem::canonical(folder), std::filesystem::path(folder).parent_path());
#endif
}

} // namespace
} // namespace vrok
