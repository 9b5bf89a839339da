// The named mutex and the previous-instance search, with the runtime folder in a scratch folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "platform/backends/headless_window.h"
#include "platform/instance.h"
#include "tests/support/test_support.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;

// Each test has a scratch folder as its runtime folder, so mutexes and windows of other tests or
// of a running program stay out of sight. The variable is set before any fork, so the child looks
// in the same place.
class InstanceTest : public testing::Test {
protected:
    void SetUp() override { setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    // A child process that holds a window of class "Q2600" / "Q2 V.600"; it tells through a pipe when it
    // is ready. `obey`: it closes on WM_CLOSE; otherwise it ignores the polite request.
    pid_t StartHolder(bool obey)
    {
        int fds[2];
        if (pipe(fds) != 0) return -1;
        // The child leaves through _exit on every path, so no destructors or exit handlers of the
        // copied test process run in it. Its code tells what happened: 0 for WM_CLOSE seen, 2 or 3
        // for time run out, 4 for a failed setup.
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            if (obey) {
                WindowOptions options;
                options.windowClass = "Q2600";
                options.title = "Q2 V.600";
                options.registerInstance = true;
                HeadlessWindow window(options);
                if (write(fds[1], "r", 1) != 1) _exit(4);
                // Long enough for a busy machine to deliver the request.
                for (int i = 0; i < 6000; ++i) {
                    window.PumpEvents();
                    Message m;
                    while (window.Queue().Peek(m, true))
                        if (m.message == WM_CLOSE) _exit(0);
                    // 6000 rounds of 10 ms are about 60 s, as long as the test is ready to wait.
                    usleep(10000);
                }
                _exit(2);
            }
            // Ignored before the window is registered, so whoever finds this process finds one
            // that SIGTERM cannot end.
            signal(SIGTERM, SIG_IGN);
            auto registration = WindowRegistration::Create("Q2600", "Q2 V.600");
            if (!registration || write(fds[1], "r", 1) != 1) _exit(4);
            sleep(30);
            _exit(3);
        }
        // The parent must drop its own write end first: otherwise a child that died early would
        // leave the read below blocked, with no end of file to return -1 on.
        close(fds[1]);
        char c = 0;
        const bool ready = read(fds[0], &c, 1) == 1;
        close(fds[0]);
        return ready ? pid : -1;
    }

    testsupport::TempDir dir;
};

TEST_F(InstanceTest, RuntimeFolderComesFromTheEnvironment) { EXPECT_EQ(RuntimeFolder(), dir.path().string()); }

TEST_F(InstanceTest, SecondMutexSeesTheFirst)
{
    bool existed = true;
    auto first = NamedMutex::Create("Windows 32 Service", existed);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(existed);
    EXPECT_TRUE(first->Owned());
    // A taken name is no failure: the second caller still gets an object, and learns from existed
    // and Owned that it is not the holder.
    auto second = NamedMutex::Create("Windows 32 Service", existed);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(existed);
    EXPECT_FALSE(second->Owned());
    // The slash and the dots would lead out of the folder if the name were used as a path
    // unchanged.
    auto other = NamedMutex::Create("Another ../name", existed);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(existed);
    first.reset();
    second.reset();
    auto third = NamedMutex::Create("Windows 32 Service", existed);
    EXPECT_FALSE(existed) << "the mutex goes with its holder";
    // Names never leave the folder.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().parent_path(), dir.path());
}

// None is the answer in three cases: no window at all, a window held by the caller itself, and a
// window of another class and title.
TEST_F(InstanceTest, NoPreviousInstanceWithoutItsWindow)
{
    EXPECT_EQ(ClosePreviousInstance("Q2600", "Q2 V.600", 100ms), PreviousInstance::None);
    auto own = WindowRegistration::Create("Q2600", "Q2 V.600");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(ClosePreviousInstance("Q2600", "Q2 V.600", 100ms), PreviousInstance::None) << "never the own process";
    EXPECT_EQ(WindowRegistration::Create("Q2600", "Q2 V.600"), nullptr) << "one window of a kind";
    EXPECT_EQ(ClosePreviousInstance("Oxbel", "QuorvaneII", 100ms), PreviousInstance::None);
}

TEST_F(InstanceTest, PreviousInstanceIsAskedToClose)
{
    const pid_t pid = StartHolder(true);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(ClosePreviousInstance("Q2600", "Q2 V.600", 60000ms), PreviousInstance::Closed);
    int status = 0;
    // Collects the child and its exit code, which separates a close on request from a child that
    // merely ran out of time.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "it saw WM_CLOSE";
}

TEST_F(InstanceTest, PreviousInstanceThatStaysIsEnded)
{
    const pid_t pid = StartHolder(false);
    ASSERT_GT(pid, 0);
    // The holder never reacts, so the 200 ms pass in full before it is ended by force.
    EXPECT_EQ(ClosePreviousInstance("Q2600", "Q2 V.600", 200ms), PreviousInstance::Terminated);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // SIGKILL leaves the holder no chance to clean up, yet its registration must not block a new
    // one.
    EXPECT_NE(WindowRegistration::Create("Q2600", "Q2 V.600"), nullptr) << "its window is gone";
}

}  // namespace
