// The player's files are replaced whole: a write that fails (a full disk, a folder the user may not
// write) leaves every file as it was; a file that is not a regular file is neither read nor written, and
// one made read-only is not replaced; two clients saving their statistics at once in one folder, or a
// client killed at any moment of its save, never leave a table and sums that disagree.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "client/data/game_data.h"
#include "platform/replace_file.h"
#include "tests/data/game_data_fixture.h"
#include "tests/support/file_troubles.h"

namespace {

namespace fs = std::filesystem;
using testsupport::GameDataTest;

constexpr const char* kSavedFiles[] = {"exid.dat", "macro.dat", "addmacro.dat", "random.dat", "hitrate.dat",
                                       "hitrate.chk"};
constexpr uid_t kNobody = 65534;

// Runs every writer of the player files once with contents of its own (`round` tells them apart).
void SaveEverything(CGameData& data, int round)
{
    data.ToggleExcludedId("name" + std::to_string(round));
    std::snprintf(data.m_aOptionText[1], sizeof data.m_aOptionText[1], "macro %d", round);
    std::snprintf(data.m_aAddMacro[0], sizeof data.m_aAddMacro[0], "friend %d", round);
    data.m_iOptMusic = round % 2;
    data.SaveMacros("owner" + std::to_string(round));
    data.AddHitCount(3, round);
    data.SaveHitRates();
}

// Every record of the statistics holds `value` plays.
void SetUniformHitRates(CGameData& data, int value)
{
    data.ClearHitRates();
    for (int i = 0; i < gametables::kHitRateRecords; ++i) data.AddHitCount(i, value);
}

// The plays of every record when they are all equal, -1 when they differ (0 is a zeroed table).
int UniformHitRates(const CGameData& data)
{
    for (int i = 1; i < gametables::kHitRateRecords; ++i)
        if (data.HitCount(i) != data.HitCount(0)) return -1;
    return data.HitCount(0);
}

// Hidden names in the folder (temporary files) and the statistics journal.
std::vector<std::string> Leftovers(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.front() == '.' || name == "hitrate.journal") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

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

// What a test makes of each player file: its bytes, or what else sits at its name.
std::map<std::string, std::string> FileStates(const fs::path& folder)
{
    std::map<std::string, std::string> states;
    for (const char* name : kSavedFiles) {
        const auto type = fs::symlink_status(folder / name).type();
        if (type == fs::file_type::not_found) continue;
        states[name] = type == fs::file_type::regular ? testsupport::ReadFile(folder / name) : "<not a regular file>";
    }
    return states;
}

struct KindCase {
    const char* file;
    testsupport::NotRegular kind;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.file << " " << testsupport::KindName(c.kind); }

class PlayerFileKindTest : public GameDataTest, public testing::WithParamInterface<KindCase> {};

// A pipe, a folder or a device at a player file: the start goes on at once as if the file were missing,
// and no writer opens, replaces or removes it. The statistics pair is written whole or not at all, and
// a macro file that cannot be written ends the saving of the options there.
TEST_P(PlayerFileKindTest, IsNeitherReadNorWritten)
{
    const KindCase& c = GetParam();
    const fs::path at = m_dir / c.file;
    if (!testsupport::MakeNotRegular(at, c.kind)) GTEST_SKIP() << "cannot be made here";
    const auto kind = fs::symlink_status(at).type();
    CGameData data;
    int loaded = 0;
    const auto release = [&] { testsupport::ReleaseFifo(at); };
    EXPECT_TRUE(testsupport::FinishesWithin(std::chrono::seconds(60), [&] { loaded = data.Load(&m_codec); }, release))
        << "the start waited on " << c.file;
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(data.m_iExcludedCount, 0);
    EXPECT_EQ(data.m_iOptMusic, 1);
    EXPECT_EQ(UniformHitRates(data), 0);
    EXPECT_TRUE(testsupport::FinishesWithin(std::chrono::seconds(60), [&] { SaveEverything(data, 1); }, release))
        << "a writer waited on " << c.file;
    EXPECT_EQ(fs::symlink_status(at).type(), kind);

    const std::string name = c.file;
    const std::set<std::string> absent =
        name == "hitrate.dat"   ? std::set<std::string>{"hitrate.chk"}
        : name == "hitrate.chk" ? std::set<std::string>{"hitrate.dat"}
        : name == "macro.dat"   ? std::set<std::string>{"addmacro.dat", "random.dat"}
        : name == "addmacro.dat" ? std::set<std::string>{"random.dat"}
                                : std::set<std::string>{};
    for (const char* other : kSavedFiles) {
        if (other == name) continue;
        EXPECT_EQ(Exists(other), !absent.count(other)) << other;
    }
    EXPECT_EQ(Leftovers(m_dir.path()), std::vector<std::string>{});
}

std::vector<KindCase> KindCases()
{
    std::vector<KindCase> cases;
    for (const char* file : kSavedFiles)
        for (const auto kind : {testsupport::NotRegular::Fifo, testsupport::NotRegular::Folder, testsupport::NotRegular::Device})
            cases.push_back({file, kind});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, PlayerFileKindTest, testing::ValuesIn(KindCases()), [](const auto& info) {
    std::string name = std::string(info.param.file) + "_" + testsupport::KindName(info.param.kind);
    for (char& ch : name)
        if (ch == '.') ch = '_';
    return name;
});

struct ReadOnlyCase {
    const char* file;
    std::set<std::string> alsoKept;   // files the Part's order of saving leaves unwritten with it
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.file; }

class ReadOnlyPlayerFileTest : public GameDataTest, public testing::WithParamInterface<ReadOnlyCase> {};

// A player file the user made read-only is not replaced (it cannot be written: it is skipped); the
// statistics pair stays a pair, and macro.dat ends the saving of the options as a file that cannot be
// created does. Everything else is saved.
TEST_P(ReadOnlyPlayerFileTest, IsKeptAsItIs)
{
    const ReadOnlyCase& c = GetParam();
    CGameData data;
    ASSERT_EQ(data.Load(&m_codec), 1);
    SaveEverything(data, 1);
    const auto before = FileStates(m_dir.path());
    ASSERT_EQ(before.size(), std::size(kSavedFiles));
    fs::permissions(m_dir / c.file, fs::perms(0444));

    SaveEverything(data, 2);
    const auto after = FileStates(m_dir.path());
    for (const char* name : kSavedFiles) {
        const bool kept = name == std::string(c.file) || c.alsoKept.count(name);
        EXPECT_EQ(after.at(name) == before.at(name), kept) << name;
    }
    EXPECT_EQ(fs::status(m_dir / c.file).permissions(), fs::perms(0444));
    EXPECT_EQ(Leftovers(m_dir.path()), std::vector<std::string>{});
    CGameData reread;
    ASSERT_EQ(reread.Load(&m_codec), 1);
    EXPECT_NE(reread.HitCount(3), 0) << "the pair on disk agrees";
}

INSTANTIATE_TEST_SUITE_P(Files, ReadOnlyPlayerFileTest,
                         testing::Values(ReadOnlyCase{"exid.dat", {}}, ReadOnlyCase{"macro.dat", {"addmacro.dat", "random.dat"}},
                                         ReadOnlyCase{"addmacro.dat", {"random.dat"}}, ReadOnlyCase{"random.dat", {}},
                                         ReadOnlyCase{"hitrate.dat", {"hitrate.chk"}},
                                         ReadOnlyCase{"hitrate.chk", {"hitrate.dat"}}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             for (char& ch : name)
                                 if (ch == '.') ch = '_';
                             return name;
                         });

// A hitrate.lock that is a link, a folder or a pipe cannot be held: the pair is not written without it
// (and the link's file is not touched), while the start still reads the pair.
TEST_F(GameDataTest, StatisticsAreNotSavedWithoutTheirLock)
{
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> locks = {
        {"link", [&](const fs::path& at) { fs::create_symlink(m_dir / "outside", at); }},
        {"dangling link", [&](const fs::path& at) { fs::create_symlink(m_dir / "nowhere" / "x", at); }},
        {"folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"fifo", [](const fs::path& at) { testsupport::MakeNotRegular(at, testsupport::NotRegular::Fifo); }},
    };
    for (const auto& [name, make] : locks) {
        SCOPED_TRACE(name);
        testsupport::WriteFile(m_dir / "outside", "precious");
        fs::remove_all(m_dir / "hitrate.lock");
        {
            CGameData first;
            ASSERT_EQ(first.Load(&m_codec), 1);
            SetUniformHitRates(first, 5);
            first.SaveHitRates();
        }
        const auto saved = FileStates(m_dir.path());
        fs::remove(m_dir / "hitrate.lock");
        make(m_dir / "hitrate.lock");

        CGameData data;
        ASSERT_EQ(data.Load(&m_codec), 1);
        EXPECT_EQ(UniformHitRates(data), 5) << "read without the lock";
        SetUniformHitRates(data, 6);
        data.SaveHitRates();
        EXPECT_EQ(FileStates(m_dir.path()), saved);
        EXPECT_EQ(testsupport::ReadFile(m_dir / "outside"), "precious");
        EXPECT_FALSE(fs::exists(m_dir / "nowhere"));
        EXPECT_EQ(Leftovers(m_dir.path()), std::vector<std::string>{});
    }
}

class KilledSaveTest : public GameDataTest {
protected:
    // The pair saved whole with `value` in every record.
    void SavePair(int value)
    {
        CGameData data;
        ASSERT_EQ(data.Load(&m_codec), 1);
        SetUniformHitRates(data, value);
        data.SaveHitRates();
    }
    // What the next start finds.
    int LoadedValue()
    {
        CGameData data;
        EXPECT_EQ(data.Load(&m_codec), 1);
        return UniformHitRates(data);
    }
};

// A client killed at each step of its save in turn (every file made, written, synced, renamed or
// removed): the next start finds the old pair or the new one, never a table its sums refuse, and
// removes what the killed save left behind; the start after it finds the same.
TEST_F(KilledSaveTest, AKillAtAnyStepLeavesTheOldPairOrTheNew)
{
    constexpr int kOld = 1, kNew = 2;
    std::set<int> found;
    for (int step = 1;; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        SavePair(kOld);
        const int status = InChild([&] {
            CGameData data;
            if (data.Load(&m_codec) != 1) return 1;
            SetUniformHitRates(data, kNew);
            int steps = 0;
            platform::SetFileStepHook([&](const char*, const std::string&) {
                if (++steps == step) ::raise(SIGKILL);
            });
            data.SaveHitRates();
            return 0;
        });
        const int value = LoadedValue();
        EXPECT_TRUE(value == kOld || value == kNew) << "found " << value;
        EXPECT_EQ(Leftovers(m_dir.path()), std::vector<std::string>{});
        EXPECT_EQ(LoadedValue(), value);
        found.insert(value);
        if (status == 0) {
            EXPECT_EQ(value, kNew) << "a save that ran to its end";
            break;
        }
        ASSERT_EQ(status, 128 + SIGKILL);
        ASSERT_LT(step, 100) << "the save never ends";
    }
    EXPECT_EQ(found, (std::set<int>{kOld, kNew})) << "kills before and after the save's point of no return";
}

// Real kills at moments nobody chose, of a client that saves over and over: every start after one finds
// a whole pair.
TEST_F(KilledSaveTest, KillsAtRandomMomentsNeverLeaveAPairThatDisagrees)
{
    constexpr int kRounds = 20;
    SavePair(1);
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < kRounds; ++round) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            CGameData data;
            if (data.Load(&m_codec) != 1) ::_exit(1);
            for (int value = 2;; value = value % 1000 + 2) {
                SetUniformHitRates(data, value);
                data.SaveHitRates();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(1000, 40000)(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving client ended by itself";
        EXPECT_GE(LoadedValue(), 1) << "round " << round;
        EXPECT_EQ(Leftovers(m_dir.path()), std::vector<std::string>{}) << "round " << round;
    }
}

// Temporaries a killed save left: those of the pair go at the next start whatever their age (its
// writers all hold the statistics lock, taken then); those of the other player files only once older
// than a minute, since another client may be writing them right now.
TEST_F(GameDataTest, WhatAKilledSaveLeftIsRemovedAtTheNextStart)
{
    const auto leave = [&](const std::string& name, std::chrono::seconds age) {
        testsupport::WriteFile(m_dir / name, "half");
        fs::last_write_time(m_dir / name, fs::file_time_type::clock::now() - age);
    };
    const std::chrono::seconds young(0), old(120);
    leave(".hitrate.dat.AAAAAAAAAAAA.part", young);
    leave(".hitrate.chk.BBBBBBBBBBBB.part", young);
    leave(".hitrate.journal.CCCCCCCCCCCC.part", young);
    for (const char* name : {"exid.dat", "macro.dat", "addmacro.dat", "random.dat"}) {
        leave("." + std::string(name) + ".OldOldOldOld.part", old);
        leave("." + std::string(name) + ".NewNewNewNew.part", young);
    }
    CGameData data;
    ASSERT_EQ(data.Load(&m_codec), 1);
    EXPECT_EQ(Leftovers(m_dir.path()),
              (std::vector<std::string>{".addmacro.dat.NewNewNewNew.part", ".exid.dat.NewNewNewNew.part",
                                        ".macro.dat.NewNewNewNew.part", ".random.dat.NewNewNewNew.part"}));
}

}  // namespace
