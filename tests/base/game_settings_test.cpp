/*
 * Checks how configuration text becomes a GameSettings: a key that is absent or malformed keeps
 * its default, and a well-formed line replaces it. The tests hand LoadSettings or ParseSettings a
 * message vector, then compare the result with literal values or with DefaultSettings. A malformed
 * line must add exactly one message and must not stop the lines after it. The text from
 * DescribeDefaults goes back through the parser, so the described and the built-in defaults have
 * to agree.
 */
#include <gtest/gtest.h>

#include "client/base/game_settings.h"
#include "tests/support/test_support.h"

namespace {

TEST(SettingsTest, MissingFileGivesTheDefaultsWithoutMessages)
{
    // The new folder holds no client.cfg, so the load meets a missing file, which is not reported
    // as an error.
    testsupport::TempDir dir;
    std::vector<std::string> messages;
    const GameSettings s = LoadSettings((dir / "client.cfg").string(), &messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.windowScale, 0) << "the window's first size fits the desktop";
    EXPECT_EQ(s.brokerPortBase, 41810);
    EXPECT_EQ(s.launchToken.size(), 15u);
    EXPECT_EQ(s.ListedName(0), "");
    EXPECT_EQ(s.cipherKeys, DefaultSettings().cipherKeys);
}

TEST(SettingsTest, DefaultKeyTableIsTheGeneratorsDrawsFromItsSeed)
{
    // Documented: the low byte of the game generator's draws from seed 0x51560600.
    std::uint32_t state = 0x51560600u;
    // The state wraps at 32 bits by unsigned arithmetic, which the sequence depends on. The cast
    // keeps bits 16 to 23 of the state.
    auto next = [&] {
        state = state * 214013u + 2531011u;
        return static_cast<std::uint8_t>((state >> 16) & 0x7FFF);
    };
    const GameSettings s = DefaultSettings();
    // The order of the draws matters: all 16 bytes of one key come before the next key, so key 1
    // starts with the 17th draw.
    for (int k = 0; k < 256; ++k)
        for (int i = 0; i < 16; ++i) ASSERT_EQ(s.cipherKeys[k][i], next()) << k << "," << i;
}

TEST(SettingsTest, OverridesReplaceOnlyTheirKeys)
{
    // The text mixes forms the parser must accept: a comment, an empty line, an equals sign with
    // and without spaces, decimal and 0x numbers.
    const std::string text =
        "# a comment\n"
        "\n"
        "fullscreen = 0\n"
        "window_scale = 2\n"
        "broker_port_base=42000\n"
        "frame_mask = 0x3c\n"
        "relay_table = 01 02 03 04 05 06\n"
        "launch_token = 0123456789abcde\n"
        "listed_scramble = 0x11\n"
        "listed_names = alpha, beta\n"
        "ipdat_bit_positions = 01234567\n"
        "version_parts = 7,1,2\n"
        "updater_path = /opt/updater\n"
        "aim_aid = 1\n"
        "aim_aid_prefixes = 192.168.100., 10.0.0.\n";
    std::vector<std::string> messages;
    const GameSettings s = ParseSettings(text, "client.cfg", &messages);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_FALSE(s.fullscreen);
    EXPECT_EQ(s.windowScale, 2);
    EXPECT_EQ(s.brokerPortBase, 42000);
    EXPECT_EQ(s.frameMask, 0x3C);
    EXPECT_EQ(s.relayTable, (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(s.launchToken, "0123456789abcde");
    EXPECT_EQ(s.ListedName(0), "alpha");
    EXPECT_EQ(s.ListedName(1), "beta");
    EXPECT_EQ(s.ListedName(2), "");
    EXPECT_EQ(s.ListedName(12), "");
    // The stored byte is 0x61 ^ 0x11 = 0x70; ListedName undoes the XOR and returns plain text.
    EXPECT_EQ(s.listedNames[0][0], 'a' ^ 0x11) << "kept scrambled in memory";
    EXPECT_EQ(s.ipDatBitPositions, (std::array<std::uint8_t, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(s.versionParts, (std::array<int, 3>{7, 1, 2}));
    EXPECT_EQ(s.updaterPath, "/opt/updater");
    EXPECT_TRUE(s.aimAid);
    EXPECT_EQ(s.aimAidPrefixes, (std::array<std::string, 2>{"192.168.100.", "10.0.0."}));
    EXPECT_FALSE(DefaultSettings().aimAid) << "the aim aid is off unless asked for";
    // page_host does not occur in the text, so it stands for the keys left alone.
    EXPECT_EQ(s.pageHost, DefaultSettings().pageHost);
}

struct MalformedRow {
    const char* line;
    const char* messagePart;
};

class MalformedLineTest : public testing::TestWithParam<MalformedRow> {};

TEST_P(MalformedLineTest, NamesFileAndLineAndKeepsTheDefault)
{
    const std::string text = std::string("fullscreen = 0\n") + GetParam().line + "\nbroker_port_base = 100\n";
    std::vector<std::string> messages;
    const GameSettings s = ParseSettings(text, "/opt/q/client.cfg", &messages);
    // Fatal on a wrong count, since messages[0] is read next.
    ASSERT_EQ(messages.size(), 1u);
    // A search with rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(messages[0].rfind("/opt/q/client.cfg:2: ", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find(GetParam().messagePart), std::string::npos) << messages[0];
    // The lines around it still count; the malformed key keeps its default.
    EXPECT_FALSE(s.fullscreen);
    EXPECT_EQ(s.brokerPortBase, 100);
    const GameSettings d = DefaultSettings();
    EXPECT_EQ(s.cipherKeys, d.cipherKeys);
    EXPECT_EQ(s.launchToken, d.launchToken);
    EXPECT_EQ(s.relayTable, d.relayTable);
    EXPECT_EQ(s.ipDatBitPositions, d.ipDatBitPositions);
    EXPECT_EQ(s.ListedName(0), "");
}

// Several rows miss by one detail: 256 is one more than a byte holds, 70000 exceeds the largest
// port 65535, 01234566 repeats 6 and lacks 7, and the last row has thirteen entries of which the
// final one is no pair.
const MalformedRow kMalformed[] = {
    {"no equals sign here", "expected"},
    {"colour = blue", "unknown key"},
    {"launch_token = 12345", "launch_token"},
    {"launch_token = 0123456789ABCDZ", "launch_token"},
    {"relay_table = 01 02 03", "relay_table"},
    {"relay_table = 01 02 03 04 05 0", "relay_table"},
    {"cipher_key_table = 00", "cipher_key_table"},
    {"ipdat_bit_positions = 01234566", "ipdat_bit_positions"},
    {"frame_mask = 256", "frame_mask"},
    {"broker_port_base = 70000", "broker_port_base"},
    {"window_scale = 4", "window_scale"},
    {"listed_names = a,b,c,d,e,f,g,h,i,j,k,l,m", "listed_names"},
    {"listed_names = thirteenbytes", "listed_names"},
    {"page_host = file:///etc/passwd", "page_host"},
    {"version_parts = 6,0", "version_parts"},
    {"aim_aid = 2", "aim_aid"},
    {"aim_aid_prefixes = 127.0.0.1", "aim_aid_prefixes"},
    {"aim_aid_prefixes = 127.0.0.1,host.example", "aim_aid_prefixes"},
    {"aim_aid_prefixes = 127.0.0.1,", "aim_aid_prefixes"},
    {"stage_file_checks = 1:2,3:4", "stage_file_checks"},
    {"stage_file_checks = 1:2,3:4,5:6,7:8,9:10,11:12,13:14,15:16,17:18,19:20,21:22,23:24,25", "stage_file_checks"},
};

INSTANTIATE_TEST_SUITE_P(Table, MalformedLineTest, testing::ValuesIn(kMalformed));

TEST(SettingsTest, StageFileChecksAreThirteenPairsOrNone)
{
    std::string pairs;
    // Builds "1000:0,1001:-1" and so on up to "1012:-12", so negative second numbers are covered
    // as well.
    for (int i = 0; i < kCheckedStageFiles; ++i) pairs += (i ? "," : "") + std::to_string(1000 + i) + ":" + std::to_string(-i);
    std::vector<std::string> messages;
    const GameSettings s = ParseSettings("stage_file_checks = " + pairs + "\n", "test", &messages);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(s.stageFileChecks.size(), 13u);
    EXPECT_EQ(s.stageFileChecks[12], (StageFileCheck{1012, -12}));
    EXPECT_TRUE(DefaultSettings().stageFileChecks.empty()) << "the check is off by default";
    // An empty value is valid and means no checks; it must not add a message.
    EXPECT_TRUE(ParseSettings("stage_file_checks =\n", "test", &messages).stageFileChecks.empty());
    EXPECT_TRUE(messages.empty());
}

TEST(SettingsTest, DescribedDefaultsReadBackAsTheDefaults)
{
    std::vector<std::string> messages;
    const GameSettings s = ParseSettings(DescribeDefaults(), "defaults", &messages);
    EXPECT_TRUE(messages.empty()) << messages.front();
    const GameSettings d = DefaultSettings();
    EXPECT_EQ(s.cipherKeys, d.cipherKeys);
    EXPECT_EQ(s.relayTable, d.relayTable);
    EXPECT_EQ(s.frameMask, d.frameMask);
    EXPECT_EQ(s.launchToken, d.launchToken);
    EXPECT_EQ(s.bannerUrls, d.bannerUrls);
    EXPECT_EQ(s.ipDatBitPositions, d.ipDatBitPositions);
    EXPECT_EQ(s.listedScramble, d.listedScramble);
}

// Names are stored scrambled, so a scramble value on a later line must still apply to names
// already read. Here 'g' is stored as 0x67 ^ 0x77 = 0x10.
TEST(SettingsTest, ScrambleGivenAfterTheNamesKeepsThem)
{
    std::vector<std::string> messages;
    const GameSettings s = ParseSettings("listed_names = gm\nlisted_scramble = 0x77\n", "f", &messages);
    EXPECT_EQ(s.ListedName(0), "gm");
    EXPECT_EQ(s.listedNames[0][0], 'g' ^ 0x77);
    EXPECT_EQ(s.listedNames[5][0], 0x77) << "unused entries are zeros, scrambled";
}

}  // namespace
