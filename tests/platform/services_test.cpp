// Message boxes, the clipboard, the beep, links, started programs and the event lines.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include "platform/beep.h"
#include "platform/clipboard.h"
#include "platform/event_lines.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "tests/support/test_support.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;

TEST(MessageBoxTest, RecordedAndWrittenToStandardErrorWithoutAPresenter)
{
    ClearRecordedMessageBoxes();
    // With an empty presenter the box leaves two traces, the recorded list and standard error, and
    // both are checked below. The setting outlasts a test, so it is cleared here rather than
    // assumed empty.
    SetMessageBoxPresenter({});
    testing::internal::CaptureStderr();
    ShowMessageBox("Can not find IP.", "IP Found Error", MessageBoxIcon::Error);
    // Korean text as the program carries it (code page 949): "한".
    ShowMessageBox("\xc7\xd1", "", MessageBoxIcon::None, CodePage::Cp949);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[error] IP Found Error: Can not find IP."), std::string::npos);
    // C7 D1 in code page 949 is U+D55C, which is ED 95 9C in UTF-8, so finding these bytes shows
    // that the text was converted on its way out.
    EXPECT_NE(err.find("\xed\x95\x9c"), std::string::npos) << "shown in UTF-8";
    const auto boxes = RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Can not find IP.");
    EXPECT_EQ(boxes[0].caption, "IP Found Error");
    EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Error);
    // The record, unlike standard error, keeps the caller's bytes together with their code page.
    EXPECT_EQ(boxes[1].text, "\xc7\xd1");
    EXPECT_EQ(boxes[1].codePage, CodePage::Cp949);
}

TEST(MessageBoxTest, APresenterThatFailsFallsBackAndSaysSoOnce)
{
    ClearRecordedMessageBoxes();
    std::vector<std::string> shown;
    SetMessageBoxPresenter([&](const std::string& text, const std::string&, MessageBoxIcon) {
        shown.push_back(text);
        // Returning false reports that the box was not shown, which is what triggers the fallback
        // to standard error.
        return false;
    });
    testing::internal::CaptureStderr();
    ShowMessageBox("one", "c");
    ShowMessageBox("two", "c");
    const std::string err = testing::internal::GetCapturedStderr();
    // The presenter holds a reference to the local list, so it must be removed before the test
    // returns.
    SetMessageBoxPresenter({});
    // One failure does not retire the presenter: it is asked again for the second box.
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_NE(err.find("c: one"), std::string::npos);
    EXPECT_NE(err.find("c: two"), std::string::npos);
    const auto first = err.find("cannot be shown");
    ASSERT_NE(first, std::string::npos);
    // The search restarts one character past the first hit, so it can only find a second notice;
    // two failed boxes must give one.
    EXPECT_EQ(err.find("cannot be shown", first + 1), std::string::npos);
}

TEST(ClipboardTest, TextCopiedInOneCodePagePastesInAnother)
{
    SetClipboardProvider({});
    EXPECT_TRUE(SetClipboardText("\xa4\xa4\xa4\xe5", CodePage::Big5));   // 中文 in Big5
    // The two characters come back as D6 D0 and CE C4, so the paste converts from the copied code
    // page instead of handing back the stored bytes.
    EXPECT_EQ(ClipboardText(CodePage::Gbk), "\xd6\xd0\xce\xc4");
    EXPECT_EQ(ClipboardText(CodePage::Big5), "\xa4\xa4\xa4\xe5");

    // Plays the system clipboard. No value means that it holds no text, which is not the same as
    // holding an empty string.
    std::optional<std::string> system;
    SetClipboardProvider(ClipboardProvider{[&](const std::string& utf8) {
                                               system = utf8;
                                               return true;
                                           },
                                           [&] { return system; }});
    // The Big5 text copied above must not show through: once a provider is set, its answer counts,
    // even when it has nothing.
    EXPECT_FALSE(ClipboardText(CodePage::Gbk).has_value()) << "an empty clipboard holds no text";
    EXPECT_TRUE(SetClipboardText("abc", CodePage::Gbk));
    EXPECT_EQ(system, "abc");
    // Both callbacks refer to the local variable, so the provider has to go before the test ends.
    SetClipboardProvider({});
}

TEST(BeepTest, HookSeesEveryBeep)
{
    // The count runs on across tests, so only the difference from this starting value is checked.
    const int before = BeepCount();
    std::vector<int> types;
    SetBeepHook([&](int type) { types.push_back(type); });
    MessageBeep(-1);
    MessageBeep(0x10);
    SetBeepHook({});
    // Comes after the hook is removed: the list stays at two entries while the count still rises
    // by three.
    MessageBeep(-1);
    EXPECT_EQ(types, (std::vector<int>{-1, 0x10}));
    EXPECT_EQ(BeepCount(), before + 3);
}

struct LinkCase {
    const char* url;
    bool openable;
};

class LinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkTest, OnlyWebAddressesOpen) { EXPECT_EQ(IsOpenableLink(GetParam().url), GetParam().openable); }

// The scheme matches in either case, but something must follow it, and a blank or line break
// anywhere refuses the address. A leading dash matters because a command-line opener could read it
// as an option.
INSTANTIATE_TEST_SUITE_P(
    Addresses, LinkTest,
    testing::Values(LinkCase{"http://example.test/a?b=c", true}, LinkCase{"HTTPS://example.test/", true},
                    LinkCase{"https://", false}, LinkCase{"file:///etc/passwd", false},
                    LinkCase{"javascript:alert(1)", false}, LinkCase{"-help", false},
                    LinkCase{"http://a b", false}, LinkCase{"http://a\nb", false}, LinkCase{"", false},
                    LinkCase{"ftp://example.test/", false}));

// Writes a script that records its arguments, one per line, after their count.
std::string RecorderScript(const testsupport::TempDir& dir, const std::string& out)
{
    const std::string path = (dir / "record.sh").string();
    // The output is written under a temporary name and then renamed, so the final name appears
    // only with complete contents; WaitForFile relies on that because it tests for existence
    // alone. The path sits inside single quotes in the script and so must not contain one.
    testsupport::WriteFile(path, "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" + out +
                                     ".tmp'\nmv '" + out + ".tmp' '" + out + "'\n");
    // The script is started directly as a program, so its owner needs execute permission.
    chmod(path.c_str(), 0700);
    return path;
}

// Polls every 10 ms for up to 60 seconds. On a timeout it returns an empty string, so the caller's
// comparison fails instead of the test hanging.
std::string WaitForFile(const std::filesystem::path& path)
{
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    ReapStartedProcesses();
    return std::filesystem::exists(path) ? testsupport::ReadFile(path) : std::string();
}

TEST(ProcessTest, ArgumentsReachTheProgramUnchangedWithoutAShell)
{
    testsupport::TempDir dir;
    const auto out = dir / "args.txt";
    const std::string script = RecorderScript(dir, out.string());
    std::string error;
    // A shell would split the second argument at the semicolon and run touch, and would expand the
    // third. The recorded count of 3 and the literal lines show that neither happened.
    ASSERT_TRUE(StartProcess(script, {"zul.dat", "a b; touch " + (dir / "x").string(), "$HOME"}, &error)) << error;
    EXPECT_EQ(WaitForFile(out), "3\nzul.dat\na b; touch " + (dir / "x").string() + "\n$HOME\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
    // A program that does not exist is reported by the call itself, through its result and the
    // error text.
    EXPECT_FALSE(StartProcess((dir / "missing").string(), {}, &error));
    EXPECT_NE(error.find("cannot start"), std::string::npos);
}

TEST(ProcessTest, LinksGoToTheOpenerAsOneArgument)
{
    testsupport::TempDir dir;
    const auto out = dir / "link.txt";
    SetLinkOpener(RecorderScript(dir, out.string()));
    EnableLinkOpening(true);
    ClearRequestedLinks();
    // Refused for its scheme, yet it still appears in the list of requested links below.
    EXPECT_FALSE(OpenLink("file:///etc/passwd"));
    EXPECT_TRUE(OpenLink("https://example.test/a&b=$(x)"));
    EXPECT_EQ(WaitForFile(out), "1\nhttps://example.test/a&b=$(x)\n");
    EXPECT_EQ(RequestedLinks(), (std::vector<std::string>{"file:///etc/passwd", "https://example.test/a&b=$(x)"}));
    EnableLinkOpening(false);
    EXPECT_TRUE(OpenLink("http://example.test/"));
    EXPECT_EQ(RequestedLinks().size(), 3u) << "recorded, not opened";
    // The script belongs to this test's temporary directory, so it must not stay set as the opener
    // for later tests.
    SetLinkOpener("xdg-open");
}

TEST(EventLinesTest, LinesAsTestsReadThem)
{
    testing::internal::CaptureStdout();
    EnableEventLines(false, false);
    ReportEvent(EventKind::Screen, 12);
    EXPECT_EQ(CurrentScreen(), 12) << "remembered while the lines are off";
    EnableEventLines(true, false);
    ReportEvent(EventKind::Screen, 8);
    ReportEvent(EventKind::Error, 7);
    ReportEvent(EventKind::Sent, 0x1234);
    // The digest is padded to 16 hexadecimal digits, hence the two leading zeros in the expected
    // line.
    ReportDigest(3, 0x00C0FFEE12345678ull);
    EnableEventLines(true, true);
    ReportEvent(EventKind::Sent, 0x00AB);
    ReportEvent(EventKind::Recv, 0xFEDC);
    EnableEventLines(false, false);
    ReportDigest(4, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "screen 8\nerror 7\ndigest 3 00C0FFEE12345678\nsent 00AB\nrecv FEDC\n");
    EXPECT_EQ(CurrentScreen(), 8);
}

}  // namespace
