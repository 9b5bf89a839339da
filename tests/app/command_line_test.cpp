/*
 * Feeds argument lists to the command-line parser and checks the filled structure, the error text
 * and the help. Each list goes through one helper that adds the program name, so the tests write
 * only what a user would type. A refused list has to name the offending option in its error, and
 * number options are tried just outside their bounds.
 */
#include <gtest/gtest.h>

#include "client/app/command_line.h"
#include "client/variant/build_profile.h"

namespace {

bool Parse(std::vector<const char*> args, CommandLine& out, std::string& error)
{
    // The parser takes its arguments in the form main gets them, where element 0 is the program
    // name.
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
    // Words that are neither options nor option values are collected in order and joined by one
    // space, even when options stand between them.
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

TEST(CommandLineTest, TestToolingOptionsTakeBoundedNumbers)
{
    CommandLine c;
    std::string error;
    ASSERT_TRUE(Parse({"--enter-screen", "5", "--cipher-seed", "255", "--player", "tester", "--room-slot", "7"}, c,
                      error))
        << error;
    EXPECT_EQ(c.enterScreen, 5);
    EXPECT_EQ(c.cipherSeed, 255);
    EXPECT_EQ(c.player, "tester");
    EXPECT_EQ(c.roomSlot, 7);
    // The same structure is parsed into again, so the 5, 255 and 7 from before must go back to
    // their defaults.
    ASSERT_TRUE(Parse({}, c, error));
    EXPECT_EQ(c.enterScreen, 0) << "the logo";
    EXPECT_EQ(c.cipherSeed, -1) << "from the clock";
    EXPECT_EQ(c.roomSlot, -1) << "no seat";
    // The defaults 0 and -1 cannot be typed in as values. "5x" shows that the whole word has to be
    // a number, and the lone "--cipher-seed" lacks its value.
    for (const auto& bad : std::vector<std::vector<const char*>>{
             {"--enter-screen", "0"}, {"--enter-screen", "16"}, {"--enter-screen", "5x"}, {"--cipher-seed", "256"},
             {"--cipher-seed", "-1"}, {"--cipher-seed"}, {"--room-slot", "8"}, {"--room-slot", "-1"}}) {
        EXPECT_FALSE(Parse(bad, c, error)) << bad[0];
        EXPECT_NE(error.find(bad[0]), std::string::npos) << error;
    }
}

TEST(CommandLineTest, HelpMentionsTheTokenOnlyForTheFirstProgram)
{
    EXPECT_NE(CommandLineHelp(kQuorvane2Profile).find("LAUNCH-TOKEN"), std::string::npos);
    EXPECT_EQ(CommandLineHelp(kHalcyraProfile).find("LAUNCH-TOKEN"), std::string::npos);
    for (const char* option : {"--headless", "--fast", "--script", "--data", "--settings", "--window"})
        EXPECT_NE(CommandLineHelp(kHalcyraProfile).find(option), std::string::npos) << option;
}

}  // namespace
