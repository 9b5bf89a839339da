// Both programs started as real processes on a data folder from `mkdata startup`, with the test peer
// as the broker: the first screen, and the error codes of a failed start and a lost connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>

#include "platform/png_file.h"
#include "platform/tcp_socket.h"
#include "tests/support/test_support.h"
#include "tools/mkdata/lib/movie_file.h"

namespace {

using testsupport::BinPath;
using namespace std::chrono_literals;

constexpr const char* kToken = "0123456789ABCDE";
// The peer's last line: it keeps its connections until the test ends it, however long the client takes.
constexpr const char* kHoldConnections = "wait 3600000\n";

struct Case {
    const char* name;
    bool broker;          // the test peer listens as broker
    bool fourWord;        // fourword.dat is in the data folder
    bool serverCloses;    // the peer closes the connection once the client is in
    std::vector<std::string> lines;   // event lines the client prints, in order
};

struct Program {
    const char* name;
    // The second program reconnects to a broker after a server close, except in the server selection.
    bool closeNeedsServerSelection;
};

class StartupTest : public testing::TestWithParam<std::tuple<Program, Case>> {
protected:
    std::string Peer(bool serverCloses)
    {
        std::string script = "listen-broker b\naccept-broker b c\nprint connected\n";
        // The close comes once the client is in the server selection (its list request is in), however
        // long a busy machine takes it there; otherwise the connection stays until the test ends.
        script += serverCloses ? "timeout 300000\nexpect c C_BROKER_TIME u8:3\nclose c\n" : kHoldConnections;
        script += "print finished\n";
        testsupport::WriteFile(dir / "peer.txt", script);
        return script;
    }

    testsupport::TempDir dir;
};

TEST_P(StartupTest, FirstScreenAndErrorCodes)
{
    const auto& [program, c] = GetParam();
    const testsupport::RefusingPorts refusing;   // the broker ports when no peer listens
    int base = refusing.Port();
    ASSERT_GT(base, 0);
    testsupport::ChildProcess peer;
    if (c.broker) {
        Peer(c.serverCloses);
        ASSERT_TRUE(peer.Start({BinPath("testpeer").string(), "run", (dir / "peer.txt").string(), "--program",
                                program.name}));
        base = testsupport::PeerListenPort(peer);
        ASSERT_GT(base, 0);
    }
    const auto data = dir / "data";
    std::vector<std::string> mkdata = {BinPath("mkdata").string(), "startup", data.string(), "--port",
                                       std::to_string(base), "--no-ime"};
    if (!c.fourWord) mkdata.push_back("--no-fourword");
    ASSERT_EQ(testsupport::RunProgram(mkdata).exitCode, 0);
    testsupport::WriteFile(dir / "client.cfg", "launch_token = " + std::string(kToken) +
                                                   "\nbroker_port_base = " + std::to_string(base) + "\n");

    std::string script;
    for (const auto& line : c.lines)
        if (line.rfind("screen ", 0) == 0) script += "wait-screen " + line.substr(7) + " 100000\n";
    if (c.serverCloses && program.closeNeedsServerSelection) script = "wait-screen 12 1000\nwait-screen 11 1000\nwait-screen 8 100000\n";
    script += "quit\n";
    testsupport::WriteFile(dir / "script.txt", script);

    const auto result = testsupport::RunProgram({BinPath(program.name).string(), "--headless", "--fast", "--settings",
                                                 (dir / "client.cfg").string(), "--data", data.string(), "--script",
                                                 (dir / "script.txt").string(), kToken});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    std::size_t at = 0;
    for (const auto& line : c.lines) {
        const std::size_t found = result.out.find(line + "\n", at);
        ASSERT_NE(found, std::string::npos) << "\"" << line << "\" in order in:\n" << result.out;
        at = found + line.size();
    }
    if (c.broker) peer.Kill();
}

const Program kPrograms[] = {{"quorvane2", false}, {"halcyra", true}};
const Case kCases[] = {
    {"BrokerUp", true, true, false, {"screen 12"}},
    {"NoBroker", false, true, false, {"screen 8", "error 1"}},
    {"NoFourWord", true, false, false, {"screen 8", "error 8"}},
    {"ServerCloses", true, true, true, {"screen 12", "screen 8", "error 7"}},
};

INSTANTIATE_TEST_SUITE_P(BothPrograms, StartupTest, testing::Combine(testing::ValuesIn(kPrograms), testing::ValuesIn(kCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace

namespace {

class StartupFolderTest : public testing::Test {
protected:
    // Starts the peer as broker and writes the start-up folder for its ports.
    int StartBroker(const std::string& script, const char* program, bool inputMethod = false)
    {
        testsupport::WriteFile(dir / "peer.txt", script);
        if (!peer.Start({BinPath("testpeer").string(), "run", (dir / "peer.txt").string(), "--program", program}))
            return 0;
        const int base = testsupport::PeerListenPort(peer);
        if (base == 0) return 0;
        const auto data = dir / "data";
        std::vector<std::string> mkdata = {BinPath("mkdata").string(), "startup", data.string(), "--port",
                                           std::to_string(base)};
        if (!inputMethod) mkdata.push_back("--no-ime");
        if (testsupport::RunProgram(mkdata).exitCode != 0) return 0;
        testsupport::WriteFile(dir / "client.cfg", "launch_token = " + std::string(kToken) +
                                                       "\nbroker_port_base = " + std::to_string(base) + "\n");
        return base;
    }

    // On the virtual clock (--fast) unless `realClock`.
    testsupport::ProcessResult Run(const char* program, const std::string& script, const std::filesystem::path& cwd = {},
                                   const std::vector<std::string>& extra = {}, bool realClock = false)
    {
        testsupport::WriteFile(dir / "script.txt", script);
        std::vector<std::string> args = {BinPath(program).string(), "--headless", "--settings",
                                         (dir / "client.cfg").string(), "--data", (dir / "data").string(), "--script",
                                         (dir / "script.txt").string(), kToken};
        if (!realClock) args.insert(args.begin() + 2, "--fast");
        args.insert(args.end(), extra.begin(), extra.end());
        return testsupport::RunProgram(args, cwd);
    }

    testsupport::TempDir dir;
    testsupport::ChildProcess peer;
};

// Started from another folder with relative paths: the input-method library finds its files in the
// data folder (the program works there), while the script and its snapshot are found from the folder
// the program was started in.
TEST_F(StartupFolderTest, InputMethodFilesAreTheDataFolders)
{
    ASSERT_GT(StartBroker("listen-broker b\naccept-broker b c\n" + std::string(kHoldConnections), "quorvane2", true), 0);
    ASSERT_TRUE(std::filesystem::exists(dir / "data" / "wenlex"));
    const auto cwd = dir / "cwd";
    std::filesystem::create_directories(cwd);
    testsupport::WriteFile(cwd / "s.txt", "wait-screen 12 1000\nsnapshot shot.png\nquit\n");
    const std::string line = "'" + BinPath("quorvane2").string() +
                             "' --headless --fast --settings ../client.cfg --data ../data --script s.txt " + kToken +
                             " 2>&1";
    const auto found = testsupport::RunProgram({"/bin/sh", "-c", line}, cwd);
    EXPECT_EQ(found.exitCode, 0) << found.out;
    EXPECT_NE(found.out.find("screen 12\n"), std::string::npos) << found.out;
    EXPECT_EQ(found.out.find("fonts are missing"), std::string::npos) << found.out;
    EXPECT_TRUE(std::filesystem::exists(cwd / "shot.png"));
    EXPECT_FALSE(std::filesystem::exists(cwd / "wenlex"));

    std::filesystem::remove_all(dir / "data" / "wenlex");
    const auto missing = testsupport::RunProgram({"/bin/sh", "-c", line}, cwd);
    EXPECT_NE(missing.out.find("fonts are missing"), std::string::npos) << missing.out;
}

TEST_F(StartupFolderTest, TestFileIsDeletedInTheDataFolderOnly)
{
    ASSERT_GT(StartBroker("listen-broker b\naccept-broker b c\n" + std::string(kHoldConnections), "quorvane2"), 0);
    testsupport::WriteFile(dir / "data" / "test.txt", "x");
    const auto cwd = dir / "cwd";
    std::filesystem::create_directories(cwd);
    testsupport::WriteFile(cwd / "test.txt", "x");
    const auto result = Run("quorvane2", "wait-screen 12 1000\nquit\n", cwd);
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "test.txt"));
    EXPECT_TRUE(std::filesystem::exists(cwd / "test.txt"));
}

// A 5-5-5 display draws no rotated pictures and reads no rotation tables: start-up goes on without
// tfdata.dat, which a 5-6-5 display cannot do without.
TEST_F(StartupFolderTest, FiveFiveFiveDisplayStartsWithoutRotationTables)
{
    ASSERT_GT(StartBroker("listen-broker b\naccept-broker b c\n" + std::string(kHoldConnections), "quorvane2"), 0);
    std::filesystem::remove(dir / "data" / "tfdata.dat");
    const auto on555 = Run("quorvane2", "wait-screen 12 1000\nquit\n", {}, {"--headless-format", "555"});
    EXPECT_EQ(on555.exitCode, 0) << on555.out;
    EXPECT_NE(on555.out.find("screen 12\n"), std::string::npos) << on555.out;

    const auto on565 = Run("quorvane2", "quit\n", {}, {"--headless-format", "565"});
    EXPECT_EQ(on565.out.find("screen "), std::string::npos) << "no tables, no start on 5-6-5:\n" << on565.out;
}

// The intro movie screen, which the system itself never enters, entered as a test does: test.avi from
// the generator plays, each picture on the virtual clock's schedule (red | blue from 0 ms, green | yellow
// from 100 ms), and its end leads to the server selection; without the file the screen moves on at once.
TEST_F(StartupFolderTest, TheIntroMoviePlaysToItsEnd)
{
    ASSERT_GT(StartBroker("listen-broker b\naccept-broker b c\n" + std::string(kHoldConnections), "quorvane2"), 0);
    ASSERT_EQ(testsupport::RunProgram({BinPath("mkdata").string(), "movie", (dir / "data" / "test.avi").string()}).exitCode,
              0);
    const auto first = dir / "first.png", second = dir / "second.png";
    const auto played = Run("quorvane2",
                            "wait-screen 15 100\nwait 1\nsnapshot " + first.string() + "\nwait 2\nsnapshot " +
                                second.string() + "\nwait-screen 11 100\nquit\n",
                            {}, {"--enter-screen", "15"});
    EXPECT_EQ(played.exitCode, 0) << played.out;
    // Left and right halves as (R, G, B), each channel read as off (below 80) or on (above 180).
    const auto halves = [](const std::filesystem::path& file) {
        platform::RgbImage image;
        std::string error;
        EXPECT_TRUE(platform::ReadPng(file.string(), image, &error)) << error;
        std::string seen;
        for (const int x : {100, 540}) {
            const std::size_t i = (240 * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 3;
            for (int c = 0; c < 3 && i + 2 < image.rgb.size(); ++c) {
                const int value = image.rgb[i + static_cast<std::size_t>(c)];
                seen += value < 80 ? '0' : value > 180 ? '1' : '?';
            }
            seen += ' ';
        }
        return seen;
    };
    EXPECT_EQ(halves(first), "100 001 ") << "red | blue";
    EXPECT_EQ(halves(second), "010 110 ") << "green | yellow";

    std::filesystem::remove(dir / "data" / "test.avi");
    const auto skipped = Run("quorvane2", "wait-screen 15 100\nwait-screen 11 20\nquit\n", {}, {"--enter-screen", "15"});
    EXPECT_EQ(skipped.exitCode, 0) << skipped.out;
}

// Files in place of test.avi that would cost the program its memory or hold its window thread: a picture
// file declaring 16000 x 16000, AVI files whose track or whose pictures declare that size, a pipe that
// never ends, pictures that all come at once, and a sound track of three million two-byte chunks (a key
// press ends that one, as a person would). Each ends the movie screen for the server selection within
// 100 ticks of the program's clock, and the program's peak memory stays far below the picture's.
TEST_F(StartupFolderTest, HostileMovieFilesAreBoundedAndLeadToTheServerSelection)
{
    ASSERT_GT(StartBroker("listen-broker b\naccept-broker b c\n" + std::string(kHoldConnections), "quorvane2"), 0);
    constexpr long kMemoryLimitKilobytes = 200 * 1024;
    constexpr std::uint32_t kHuge = 16000;
    platform::RgbImage small{64, 48, std::vector<std::uint8_t>(64 * 48 * 3, 0x80)};
    std::string error;
    ASSERT_TRUE(platform::WritePng((dir / "small.png").string(), small, &error)) << error;
    const std::string smallText = testsupport::ReadFile(dir / "small.png");
    const std::vector<std::uint8_t> smallPng(smallText.begin(), smallText.end());
    const auto hugePng = datagen::PngDeclaring(kHuge, kHuge);
    const auto movie = [&](int width, int height, int fps, std::vector<std::vector<std::uint8_t>> pictures) {
        return [=](const std::filesystem::path& file) {
            datagen::PictureMovieSpec spec{width, height, fps, pictures};
            std::string writeError;
            ASSERT_TRUE(datagen::WritePictureMovie(file, spec, &writeError)) << writeError;
        };
    };
    // 136 s of a 22.05 kHz tone in 3,001,005 chunks of one sample. The generator runs as a program of its
    // own: what writing the file costs is not this process's, which a started program's peak includes.
    const auto chunkedSound = [](const std::filesystem::path& file) {
        ASSERT_EQ(testsupport::RunProgram({BinPath("mkdata").string(), "movie", file.string(), "--frames", "1361",
                                           "--sound-chunk", "1"},
                                          {}, std::chrono::minutes(5))
                      .exitCode,
                  0);
    };
    struct HostileMovie {
        const char* name;
        std::function<void(const std::filesystem::path&)> write;
        bool keyPress;   // a key is pressed once the movie screen has faded in
    };
    const HostileMovie cases[] = {
        {"a picture file", [&](const std::filesystem::path& file) { testsupport::WriteFile(file, hugePng); }, false},
        {"a track declaring a huge size", movie(kHuge, kHuge, 10, {hugePng, hugePng}), false},
        {"huge pictures in a small track", movie(64, 48, 10, {hugePng, hugePng}), false},
        {"a pipe", [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, false},
        {"pictures all at once", movie(64, 48, 1000000, std::vector<std::vector<std::uint8_t>>(200, smallPng)), false},
        {"a sound track of three million chunks", chunkedSound, true},
    };
    // Under the address sanitizer the memory it holds back from reuse would count as the program's.
    const char* const sanitizerOptions = std::getenv("ASAN_OPTIONS");
    const std::string savedOptions = sanitizerOptions ? sanitizerOptions : "";
    ::setenv("ASAN_OPTIONS", (savedOptions + (savedOptions.empty() ? "" : ":") + "quarantine_size_mb=16").c_str(), 1);
    for (const auto& [name, write, keyPress] : cases) {
        SCOPED_TRACE(name);
        std::filesystem::remove(dir / "data" / "test.avi");
        write(dir / "data" / "test.avi");
        const auto run = Run("quorvane2",
                             std::string("wait-screen 15 100\n") + (keyPress ? "wait 20\nkey Space\n" : "") + "wait-screen 11 100\nquit\n",
                             {}, {"--enter-screen", "15"});
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_LT(run.peakKilobytes, kMemoryLimitKilobytes);
    }
    if (sanitizerOptions)
        ::setenv("ASAN_OPTIONS", savedOptions.c_str(), 1);
    else
        ::unsetenv("ASAN_OPTIONS");
}

// Pipes at every player file (the ones the game data reads, the mini-map switch and the zone index):
// the program starts as it does without them, ends, and leaves them as they are.
TEST_F(StartupFolderTest, PipesAtThePlayerFilesNeitherHoldNorStopTheStart)
{
    ASSERT_GT(StartBroker("listen-broker b\naccept-broker b c\n" + std::string(kHoldConnections), "quorvane2"), 0);
    const char* const files[] = {"exid.dat", "macro.dat",   "addmacro.dat", "random.dat",
                                 "hitrate.dat", "hitrate.chk", "map.dat", "zone.dat"};
    for (const char* name : files) {
        std::filesystem::remove(dir / "data" / name);
        ASSERT_EQ(::mkfifo((dir / "data" / name).c_str(), 0600), 0) << name;
    }
    const auto result = Run("quorvane2", "wait-screen 12 1000\nquit\n");
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("screen 12\n"), std::string::npos) << result.out;
    for (const char* name : files)
        EXPECT_EQ(std::filesystem::symlink_status(dir / "data" / name).type(), std::filesystem::file_type::fifo) << name;
}

TEST_F(StartupFolderTest, LogoFadesItsPictureIn)
{
    ASSERT_GT(StartBroker("listen-broker b\naccept-broker b c\n" + std::string(kHoldConnections), "quorvane2"), 0);
    const auto dark = dir / "dark.png";
    const auto shown = dir / "shown.png";
    // The logo waits ten steps in the dark, fades in over 25 and stays for 30.
    const auto result = Run("quorvane2", "wait-screen 12 1000\nsnapshot " + dark.string() + "\nwait 45\nsnapshot " +
                                             shown.string() + "\nquit\n");
    EXPECT_EQ(result.exitCode, 0) << result.out;
    const auto lit = [](const std::filesystem::path& file) {
        platform::RgbImage image;
        std::string error;
        EXPECT_TRUE(platform::ReadPng(file.string(), image, &error)) << error;
        return std::count(image.rgb.begin(), image.rgb.end(), 0) != static_cast<std::ptrdiff_t>(image.rgb.size());
    };
    EXPECT_FALSE(lit(dark));
    EXPECT_TRUE(lit(shown));
}

TEST_F(StartupFolderTest, SecondProgramReconnectsToABrokerWhenTheServerCloses)
{
    // Closed while the logo shows: a fresh broker connection and the server selection, no error. The
    // program runs on the real clock, where its logo lasts seconds: on the virtual clock it lasts only
    // milliseconds, and a busy machine could let the peer close later than that.
    ASSERT_GT(StartBroker("listen-broker b\naccept-broker b c\nclose c\naccept-broker b d\nprint reconnected\n" +
                              std::string(kHoldConnections),
                          "halcyra"),
              0);
    const auto result = Run("halcyra", "wait-screen 12 1000\nwait-screen 11 1000\nquit\n", {}, {}, true);
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_TRUE(peer.WaitForLine("reconnected", 60s));
    EXPECT_EQ(result.out.find("screen 8"), std::string::npos) << result.out;
}

TEST_F(StartupFolderTest, SecondProgramStopsWithoutItsMapFiles)
{
    ASSERT_GT(StartBroker("listen-broker b\n" + std::string(kHoldConnections), "halcyra"), 0);
    testsupport::WriteFile(dir / "data" / "stage10014f.i16", std::string(101333, '\0'));
    const auto result = Run("halcyra", "quit\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.find("screen"), std::string::npos) << result.out;
}

}  // namespace

namespace {

struct MissingFile {
    const char* file;
    const char* firstProgramText;
    const char* secondProgramText;
};

class StartupFailureTest : public testing::TestWithParam<MissingFile> {};

// A start-up that cannot go on shows its message and ends before any screen.
TEST_P(StartupFailureTest, MissingFileEndsTheStartWithItsMessage)
{
    for (const char* program : {"quorvane2", "halcyra"}) {
        testsupport::TempDir dir;
        const auto data = dir / "data";
        ASSERT_EQ(testsupport::RunProgram({BinPath("mkdata").string(), "startup", data.string(), "--no-ime"}).exitCode, 0);
        std::filesystem::remove(data / GetParam().file);
        testsupport::WriteFile(dir / "client.cfg", "launch_token = " + std::string(kToken) + "\n");
        testsupport::WriteFile(dir / "script.txt", "quit\n");
        const std::string line = "'" + BinPath(program).string() + "' --headless --fast --settings '" +
                                 (dir / "client.cfg").string() + "' --data '" + data.string() + "' --script '" +
                                 (dir / "script.txt").string() + "' " + kToken + " 2>&1";
        const auto result = testsupport::RunProgram({"/bin/sh", "-c", line});
        EXPECT_EQ(result.exitCode, 0) << program;
        const std::string text = program == std::string("quorvane2") ? GetParam().firstProgramText
                                                                      : GetParam().secondProgramText;
        EXPECT_NE(result.out.find(text), std::string::npos) << program << ":\n" << result.out;
        EXPECT_EQ(result.out.find("screen "), std::string::npos) << program << ":\n" << result.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartupFailureTest,
    testing::Values(MissingFile{"oxbelyp.dat", "Data Initialization failed. Please install again.",
                                "Data Initialization failed. Please install again."},
                    MissingFile{"zul.dat", "Broken File Error. Please install again.",
                                "Broken File Error. Please install again."},
                    MissingFile{"ip.dat", "Can not find IP.", "Can not connect."},
                    MissingFile{"ip_china.dat", "Can not find IP.", "Can not connect."},
                    MissingFile{"tfdata.dat", "File is not correct. Please run again.",
                                "File is not correct. Please run again."}),
    [](const auto& info) {
        std::string name = info.param.file;
        for (char& c : name)
            if (c == '.') c = '_';
        return name;
    });

}  // namespace
