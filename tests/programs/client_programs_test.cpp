// The two programs as real processes: options, settings and the launch argument.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

using testsupport::BinPath;
using testsupport::RunProgram;

// Starts the client programs as child processes and judges them by exit code and captured output
// alone. The parameter is a program's file name, which BinPath turns into a path, so each TEST_P
// runs once per program; one plain test covers quorvane2 only.
class ProgramTest : public testing::TestWithParam<const char*> {};

TEST_P(ProgramTest, HelpListsTheOptions)
{
    const auto result = RunProgram({BinPath(GetParam()).string(), "--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("--headless"), std::string::npos);
    EXPECT_NE(result.out.find("--data"), std::string::npos);
}

TEST_P(ProgramTest, UnknownOptionFails)
{
    const auto result = RunProgram({BinPath(GetParam()).string(), "--no-such-option"});
    EXPECT_EQ(result.exitCode, 2);
}

TEST_P(ProgramTest, PrintedSettingsAreAValidSettingsFile)
{
    testsupport::TempDir dir;
    const auto printed = RunProgram({BinPath(GetParam()).string(), "--print-settings"});
    ASSERT_EQ(printed.exitCode, 0);
    EXPECT_NE(printed.out.find("cipher_key_table = "), std::string::npos);
    // Saved unchanged, so everything that --print-settings writes to standard output has to pass
    // as settings text.
    testsupport::WriteFile(dir / "client.cfg", printed.out);
    // Read back by the program itself: no message about any line.
    const auto result = RunProgram({BinPath(GetParam()).string(), "--settings", (dir / "client.cfg").string(),
                                    "--help"});
    EXPECT_EQ(result.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramTest, testing::Values("quorvane2", "halcyra"));

TEST(ProgramTest, FirstProgramEndsSilentlyWithoutTheLaunchToken)
{
    testsupport::TempDir dir;
    // This token ends in A and the one on the command line in B, so a difference in the last
    // character is enough. The program still exits with 0.
    testsupport::WriteFile(dir / "client.cfg", "launch_token = 00000000000000A\n");
    const auto result = RunProgram({BinPath("quorvane2").string(), "--headless", "--settings",
                                    (dir / "client.cfg").string(), "00000000000000B"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "");
}

}  // namespace
