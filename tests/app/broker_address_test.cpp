// The broker lookup: ip.dat, ip_china.dat and zone.dat.
#include <gtest/gtest.h>

#include "client/net/broker_address.h"
#include "client/app/startup.h"
#include "client/variant/build_profile.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "client/base/game_settings.h"
#include "tests/support/test_support.h"
#include "tools/mkdata/lib/startup_files.h"

namespace {

class BrokerAddressTest : public testing::Test {
protected:
    void SetUp() override { platform::SetDataFolder(m_dir.path().string()); }
    // The selected profile is global and would otherwise carry over from a test that picks the
    // second program.
    void TearDown() override { SelectProfile(kQuorvane2Profile); }

    void WriteIpDat(std::uint16_t port, std::size_t size = kIpDatFileSize)
    {
        datagen::BrokerRecord record;
        record.address = {10, 20, 30, 40};
        record.port = port;
        auto bytes = datagen::BuildIpDat({record}, CurrentSettings().ipDatBitPositions);
        // Cuts the finished file or pads it with zeros, so that a test can give an otherwise good
        // file a wrong length.
        bytes.resize(size);
        testsupport::WriteFile(m_dir / "ip.dat", bytes);
    }

    testsupport::TempDir m_dir;
};

TEST_F(BrokerAddressTest, AddressComesFromIpChinaAndPortByProgram)
{
    WriteIpDat(50123);
    testsupport::WriteFile(m_dir / "ip_china.dat", "127.0.0.1\r\n");
    char address[kBrokerAddressSize] = {};
    int port = 0;
    ASSERT_TRUE(GetBrokerAddress(0, address, &port));
    EXPECT_STREQ(address, "127.0.0.1");
    const int base = CurrentSettings().brokerPortBase;
    // The first program's port is checked as a range of three, from brokerPortBase to
    // brokerPortBase + 2, not as a fixed number; the record's port plays no part in it.
    EXPECT_GE(port, base);
    EXPECT_LE(port, base + 2);

    SelectProfile(kHalcyraProfile);
    // The file is not rewritten: the single record made above also gives the port for zone 2.
    ASSERT_TRUE(GetBrokerAddress(2, address, &port));
    EXPECT_EQ(port, 50123) << "the second program reads the port from the record";
}

TEST_F(BrokerAddressTest, LookupFails)
{
    // Marker values: a failed lookup must leave both outputs as they were, which the last two
    // checks confirm.
    char address[kBrokerAddressSize] = "unchanged";
    int port = 7;
    testsupport::WriteFile(m_dir / "ip_china.dat", "127.0.0.1\r\n");
    // One byte too short, one byte too long, and empty: the length has to match exactly.
    for (const std::size_t size : {863u, 865u, 0u}) {
        WriteIpDat(1, size);
        EXPECT_FALSE(GetBrokerAddress(0, address, &port)) << size << " bytes";
    }
    // Back to the right length, so that the empty ip_china.dat is what makes the next lookup fail.
    WriteIpDat(1);
    testsupport::WriteFile(m_dir / "ip_china.dat", "");
    EXPECT_FALSE(GetBrokerAddress(0, address, &port)) << "an empty ip_china.dat";
    EXPECT_FALSE(GetBrokerAddress(3, address, &port)) << "no fourth zone";
    EXPECT_STREQ(address, "unchanged");
    EXPECT_EQ(port, 7);
}

TEST_F(BrokerAddressTest, RandomLineIsCutAtControlAndHighBytes)
{
    struct Row {
        const char* file;
        const char* line;
    };
    // The text after \xb0 is a literal of its own because the hex escape would otherwise take in
    // the 0 that follows. The last row has 25 digits and is read as two lines, of 19 and 6
    // characters.
    const Row rows[] = {
        {"10.0.0.1\r\n", "10.0.0.1"},
        {"10.0.0.1\t# comment\n", "10.0.0.1"},
        {"10.0.\xb0" "0.1\n", "10.0."},
        {"0123456789012345678901234\n", "0123456789012345678"},   // one line per 19 characters
    };
    for (const Row& row : rows) {
        testsupport::WriteFile(m_dir / "lines.txt", row.file);
        char out[64] = {};
        // Seeding again for each row makes every row start from the same draw.
        platform::SeedRandom(0);   // the first draw (38) is even: the first of two lines
        ASSERT_TRUE(ReadRandomLine((m_dir / "lines.txt").string(), out, sizeof out)) << row.file;
        EXPECT_STREQ(out, row.line);
    }
    char out[8] = {};
    EXPECT_FALSE(ReadRandomLine((m_dir / "missing.txt").string(), out, sizeof out));
}

TEST_F(BrokerAddressTest, ZoneIndex)
{
    struct Row {
        std::vector<std::uint8_t> bytes;
        int zone;
    };
    // The zone stays within 0 to 2: the stored 5 gives 2 and four 0xFF bytes give 0. A file of two
    // bytes is too short for the number and counts as zone 0, like a missing file.
    const Row rows[] = {
        {{5, 0, 0, 0}, 2}, {{1, 0, 0, 0}, 1}, {{0xFF, 0xFF, 0xFF, 0xFF}, 0}, {{3, 0}, 0},
    };
    EXPECT_EQ(ReadZoneIndex(), 0) << "no zone.dat";
    for (const Row& row : rows) {
        testsupport::WriteFile(m_dir / "zone.dat", row.bytes);
        EXPECT_EQ(ReadZoneIndex(), row.zone);
    }
}

TEST_F(BrokerAddressTest, MapFilesMustHaveTheirSizes)
{
    for (std::size_t i = 0; i < kHalcyraProfile.requiredMapFileCount; ++i) {
        const RequiredFile& file = kHalcyraProfile.requiredMapFiles[i];
        // The files hold nothing but zero bytes, so the check passes on name and size alone.
        testsupport::WriteFile(m_dir / std::string(file.name), std::string(file.size, '\0'));
    }
    EXPECT_TRUE(CheckRequiredMapFiles(kHalcyraProfile));
    EXPECT_TRUE(CheckRequiredMapFiles(kQuorvane2Profile));
    // One file of a different size is enough to fail the whole check for the second program.
    testsupport::WriteFile(m_dir / "stage10014f.i16", std::string(101333, '\0'));
    EXPECT_FALSE(CheckRequiredMapFiles(kHalcyraProfile));
    EXPECT_TRUE(CheckRequiredMapFiles(kQuorvane2Profile)) << "the first program checks none";
}

}  // namespace
