/*
 * Holds the two build profiles to a table of expected values, then selects each one and looks at
 * the globals that follow from it. Both parameterised tests read the same rows, and values the two
 * profiles share are written as literals in the first test. The selection belongs to the whole
 * process, so the test that changes it puts kQuorvane2Profile back at its end.
 */
#include <gtest/gtest.h>

#include "client/variant/build_profile.h"

namespace {

struct ProfileRow {
    const BuildProfile* profile;
    std::string_view windowClass;
    std::string_view windowTitle;
    bool frameChecks;
    bool launchTokenCheck;
    bool enforceChecks;
    bool brokerPortFromRecord;
    bool reconnectOnServerClose;
    bool keepFirstErrorCode;
    std::size_t requiredMapFiles;
};

// The values are matched to ProfileRow by position, and six bools in a row compile in any order,
// so keep the order of its fields.
const ProfileRow kRows[] = {
    {&kQuorvane2Profile, "Q2600", "Q2 V.600", true, true, true, false, false, true, 0},
    {&kHalcyraProfile, "Oxbel", "QuorvaneII", false, false, false, true, true, false, 3},
};

class ProfileTest : public testing::TestWithParam<ProfileRow> {};

TEST_P(ProfileTest, DiffersWhereTheProgramsDiffer)
{
    const ProfileRow& row = GetParam();
    const BuildProfile& p = *row.profile;
    EXPECT_EQ(p.windowClass, row.windowClass);
    EXPECT_EQ(p.windowTitle, row.windowTitle);
    EXPECT_EQ(p.mutexName, "Windows 32 Service");
    EXPECT_EQ(p.frameChecks, row.frameChecks);
    EXPECT_EQ(p.launchTokenCheck, row.launchTokenCheck);
    EXPECT_EQ(p.enforceChecks, row.enforceChecks);
    EXPECT_TRUE(p.lockAfterRefusal);
    EXPECT_TRUE(p.serverNameFilter);
    EXPECT_EQ(p.brokerPortFromRecord, row.brokerPortFromRecord);
    EXPECT_EQ(p.reconnectOnServerClose, row.reconnectOnServerClose);
    EXPECT_EQ(p.keepFirstErrorCode, row.keepFirstErrorCode);
    EXPECT_EQ(p.requiredMapFileCount, row.requiredMapFiles);
}

TEST_P(ProfileTest, SelectingSetsTheSwitchGlobals)
{
    const ProfileRow& row = GetParam();
    SelectProfile(*row.profile);
    // Compared by address: Profile() must refer to the selected object itself, not to a copy with
    // equal values.
    EXPECT_EQ(&Profile(), row.profile);
    EXPECT_EQ(g_bEnforceChecks, row.enforceChecks);
    EXPECT_TRUE(g_bLockAfterRefusal);
    SelectProfile(kQuorvane2Profile);
}

// The program's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothPrograms, ProfileTest, testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.profile->programName); });

TEST(ProfileTest, SecondProgramRequiresTheThreeMapFilesWithTheirSizes)
{
    const auto& files = kHalcyraProfile.requiredMapFiles;
    EXPECT_EQ(files[0].name, "stage10014b.i16");
    EXPECT_EQ(files[0].size, 437236u);
    EXPECT_EQ(files[1].name, "stage10014f.i16");
    EXPECT_EQ(files[1].size, 101332u);
    EXPECT_EQ(files[2].name, "leave10014.i16");
    EXPECT_EQ(files[2].size, 10362u);
}

static_assert(kQuorvane2Profile.frameChecks && !kHalcyraProfile.frameChecks,
              "the profiles are usable in constant expressions");

}  // namespace
