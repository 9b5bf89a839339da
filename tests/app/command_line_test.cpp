#include <gtest/gtest.h>

#include "client/app/command_line.h"
#include "client/variant/build_profile.h"

namespace {

bool Parse(std::vector<const char*> args, CommandLine& out, std::string& error)
{
    args.insert(args.begin(), "quorvane2");
    return ParseCommandLine(static_cast<int>(args.size()), args.data(), out, error);
}

TEST(CommandLineTest, OptionsAndLaunchArgument)
{
    CommandLine c;
    std::string error;
    ASSERT_TRUE(Parse({"--headless", "--fast", "--script", "s.txt", "--data", "/d", "ABC", "--window",
                       "--settings", "x.cfg", "--trace-frames", "DEF"}, c, error)) << error;
    EXPECT_TRUE(c.headless);
    EXPECT_TRUE(c.fast);
    EXPECT_TRUE(c.window);
    EXPECT_TRUE(c.traceFrames);
    EXPECT_EQ(c.script, "s.txt");
    EXPECT_EQ(c.dataDir, "/d");
    EXPECT_EQ(c.settingsPath, "x.cfg");
    EXPECT_EQ(c.launchArgument, "ABC DEF");
}

TEST(CommandLineTest, UnknownOptionAndMissingValueAreErrors)
{
    CommandLine c;
    std::string error;
    EXPECT_FALSE(Parse({"--colour"}, c, error));
    EXPECT_NE(error.find("--colour"), std::string::npos);
    EXPECT_FALSE(Parse({"--script"}, c, error));
    EXPECT_NE(error.find("--script"), std::string::npos);
}

TEST(CommandLineTest, TestStartIsHeadlessOnlyAndNamesAScreenOfTheProgram)
{
    CommandLine c;
    std::string error;
    ASSERT_TRUE(Parse({"--headless", "--start-screen", "4", "--start-player", "tester"}, c, error)) << error;
    EXPECT_EQ(c.startScreen, 4);
    EXPECT_EQ(c.startPlayer, "tester");
    EXPECT_FALSE(Parse({"--start-screen", "4"}, c, error)) << "a window never skips the login";
    for (const char* screen : {"0", "15", "4x", ""})
        EXPECT_FALSE(Parse({"--headless", "--start-screen", screen}, c, error)) << screen;
}

TEST(CommandLineTest, HelpMentionsTheTokenOnlyForTheFirstProgram)
{
    EXPECT_NE(CommandLineHelp(kQuorvane2Profile).find("LAUNCH-TOKEN"), std::string::npos);
    EXPECT_EQ(CommandLineHelp(kHalcyraProfile).find("LAUNCH-TOKEN"), std::string::npos);
    for (const char* option : {"--headless", "--fast", "--script", "--data", "--settings", "--window"})
        EXPECT_NE(CommandLineHelp(kHalcyraProfile).find(option), std::string::npos) << option;
}

}  // namespace
