// The player's files are replaced whole: a write that fails (a full disk, a folder the user may not
// write) leaves every file as it was, and two clients saving their statistics at once in one folder
// never leave a table and sums that disagree.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <vector>

#include "client/data/game_data.h"
#include "tests/data/game_data_fixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::GameDataTest;

constexpr const char* kSavedFiles[] = {"exid.dat", "macro.dat", "addmacro.dat", "random.dat", "hitrate.dat",
                                       "hitrate.chk"};
constexpr uid_t kNobody = 65534;

// Runs `body` in a child process; its exit status (128 + signal when killed).
int InChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The ways a save can fail, set up in the child that saves.
struct Failure {
    const char* name;
    std::function<void(const fs::path& folder)> before;   // in the test process
    std::function<void()> inChild;
};

const Failure kFailures[] = {
    {"FullDisk", [](const fs::path&) {},
     [] {
         // Not one byte more may be written to any file.
         std::signal(SIGXFSZ, SIG_IGN);
         const rlimit limit{1, 1};
         ::setrlimit(RLIMIT_FSIZE, &limit);
     }},
    {"UnwritableFolder",
     [](const fs::path& folder) { fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec); },
     [] {
         // The superuser writes anywhere: the save runs as an ordinary user.
         if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(99);
     }},
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.name; }

class FailedSaveTest : public GameDataTest, public testing::WithParamInterface<Failure> {
protected:
    // The saved files' bytes by name.
    std::map<std::string, std::string> SavedFiles()
    {
        std::map<std::string, std::string> files;
        for (const char* name : kSavedFiles)
            if (Exists(name)) files[name] = testsupport::ReadFile(m_dir / name);
        return files;
    }
    // Names in the folder that are not the generator's or the saved files (temporary files left).
    std::vector<std::string> Strays()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.front() == '.') names.push_back(name);
        }
        return names;
    }
};

TEST_P(FailedSaveTest, EveryPlayerFileStaysAsItWas)
{
    CGameData data;
    ASSERT_EQ(data.Load(&m_codec), 1);
    data.ToggleExcludedId("alice");
    data.ToggleExcludedId("bob");
    std::strcpy(data.m_aOptionText[1], "first macro");
    data.SaveMacros("owner1");
    data.AddHitCount(3, 5);
    data.SaveHitRates();
    const auto before = SavedFiles();
    ASSERT_EQ(before.size(), std::size(kSavedFiles));

    // Every writer runs once more with new contents, and every write fails.
    GetParam().before(m_dir.path());
    const int status = InChild([&] {
        GetParam().inChild();
        data.ToggleExcludedId("carol");
        std::strcpy(data.m_aOptionText[1], "second macro");
        data.m_iOptMusic = 0;
        data.SaveMacros("owner2");
        data.AddHitCount(3, 1);
        data.SaveHitRates();
        return 0;
    });
    fs::permissions(m_dir.path(), fs::perms::owner_all);
    EXPECT_EQ(status, 0);
    for (const auto& [name, bytes] : SavedFiles()) EXPECT_TRUE(bytes == before.at(name)) << name << " changed";
    EXPECT_EQ(Strays(), std::vector<std::string>{}) << "no temporary file is left";

    CGameData reread;
    ASSERT_EQ(reread.Load(&m_codec), 1);
    EXPECT_EQ(reread.m_iExcludedCount, 2);
    EXPECT_EQ(reread.FindExcludedId("bob"), 2);
    EXPECT_STREQ(reread.m_aOptionText[1], "first macro");
    EXPECT_STREQ(reread.m_szOptionOwner, "owner1");
    EXPECT_EQ(reread.HitCount(3), 5);
}

INSTANTIATE_TEST_SUITE_P(Ways, FailedSaveTest, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// Two clients ending over and over in one folder while a third starts over and over: every start reads
// a table with its own sums (never zeroed), and the pair left at the end is whole.
TEST_F(GameDataTest, TwoClientsSavingStatisticsAtOnceNeverLeaveAPairThatDisagrees)
{
    constexpr int kRounds = 150;
    {
        CGameData first;
        ASSERT_EQ(first.Load(&m_codec), 1);
        for (int i = 0; i < gametables::kHitRateRecords; ++i) first.AddHitCount(i, 3);
        first.SaveHitRates();
    }
    // Each client's table holds one value in every record.
    const auto client = [&](int value) {
        return InChild([&] {
            CGameData data;
            if (data.Load(&m_codec) != 1) return 1;
            data.ClearHitRates();
            for (int i = 0; i < gametables::kHitRateRecords; ++i) data.AddHitCount(i, value);
            for (int round = 0; round < kRounds; ++round) data.SaveHitRates();
            return 0;
        });
    };
    const auto uniform = [](const CGameData& data) {
        for (int i = 1; i < gametables::kHitRateRecords; ++i)
            if (data.HitCount(i) != data.HitCount(0)) return false;
        return data.HitCount(0) >= 1 && data.HitCount(0) <= 3;
    };
    const pid_t first = ::fork();
    if (first == 0) ::_exit(client(1));
    const pid_t second = ::fork();
    if (second == 0) ::_exit(client(2));
    int zeroed = 0;
    for (int round = 0; round < kRounds; ++round) {
        CGameData data;
        ASSERT_EQ(data.Load(&m_codec), 1);
        if (!uniform(data)) ++zeroed;
    }
    int status = 0;
    ::waitpid(first, &status, 0);
    EXPECT_EQ(status, 0);
    ::waitpid(second, &status, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(zeroed, 0) << "starts that found a table and sums of different runs";

    CGameData last;
    ASSERT_EQ(last.Load(&m_codec), 1);
    EXPECT_TRUE(uniform(last));
    EXPECT_NE(last.HitCount(0), 3);
}

}  // namespace
