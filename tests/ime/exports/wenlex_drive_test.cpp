// The input-method library as a host drives it: key sequences through wenlex_drive, the real libraries.
#include <gtest/gtest.h>

#include <string>

#include "tests/ime/support/ime_files.h"
#include "tests/support/test_support.h"

namespace {

// One row of the script table. Both pointers refer to string literals, so a row owns nothing and
// the table can be constant.
struct ScriptCase {
    // Goes to SCOPED_TRACE, so a failed check names the row it came from.
    const char* name;
    // One command per line, each ended by \n. Text and clipboard operands are bytes in hex, two
    // digits each, so 6162a440 is "ab" followed by one two-byte character; expect-text with no
    // operand expects an empty line.
    const char* script;
};

// A row that sets no mode starts in radical-code input: one Ctrl+Space then reaches phonetic input
// and two reach small letters. Carets and selections count bytes, so Left over a440 goes from 4 to
// 2. In the shift row the result splits as 51 25 51 71 51 21: Q, shifted 5, shifted q, q under
// caps lock, then the two right-shift keys. In the clipboard row 0d0a78a440a4 loses 0d, 0a and the
// lone final a4, and 78a440 is pasted.
const ScriptCase kScripts[] = {
    {"a letter types on key-up, not key-down",
     "mode 2\n"
     "hold a\n"
     "expect-text\n"
     "release a\n"
     "expect-text 61\n"
     "expect-caret 1\n"},
    {"shift and caps tables",
     "mode 1\n"
     "press q\n"
     "hold shift\npress 5\npress q\nrelease shift\n"
     "press capslock\n"
     "press q\n"
     "hold rshift\npress q\npress 1\nrelease rshift\n"
     "expect-text 512551715121\n"},
    {"mode cycle with Ctrl+Space: radical-code, phonetic, small letters",
     "hold ctrl\npress space\nrelease ctrl\n"
     "hold ctrl\npress space\nrelease ctrl\n"
     "press a\n"
     "expect-text 61\n"},
    {"mode cycle with icon clicks",
     "pos 100 200 20 400\n"
     "click 105 205\n"
     "click 117 205\n"
     "click 105 205\n"
     "press a\n"
     "expect-text 61\n"},
    {"auto-repeat of Left moves the caret once per repeat",
     "mode 2\n"
     "text 61626364\n"
     "hold left\nhold left\nhold left\n"
     "expect-caret 1\n"
     "release left\n"
     "expect-caret 1\n"},
    {"caret over a two-byte character",
     "mode 2\n"
     "text 6162a440\n"
     "press left\nexpect-caret 2\n"
     "press left\nexpect-caret 1\n"},
    {"Shift+Home, copy, paste at the end",
     "mode 2\n"
     "text 61626364\n"
     "hold lshift\npress home\nrelease lshift\n"
     "expect-selection 0 4\n"
     "hold ctrl\npress c\nrelease ctrl\n"
     "expect-selection -1 -1\n"
     "expect-copy 61626364\n"
     "press end\n"
     "hold ctrl\npress v\nrelease ctrl\n"
     "expect-text 6162636461626364\n"
     "expect-caret 8\n"},
    {"the host's clipboard: paste and copy go through the hook",
     "mode 2\n"
     "clipboard-hook on\n"
     "clipboard 7879\n"
     "text 61626364\n"
     "press left\npress left\n"
     "hold ctrl\npress v\nrelease ctrl\n"
     "expect-text 616278796364\n"
     "expect-caret 4\n"
     "hold lshift\npress home\nrelease lshift\n"
     "hold ctrl\npress c\nrelease ctrl\n"
     "expect-clipboard 61627879\n"
     // Shift+Insert pastes it back.
     "press end\n"
     "hold lshift\npress insert\nrelease lshift\n"
     "expect-text 61627879636461627879\n"},
    {"a host clipboard without text pastes nothing; control bytes and half a character are dropped",
     "mode 2\n"
     "clipboard-hook on\n"
     "clipboard none\n"
     "text 6162\n"
     "hold ctrl\npress v\nrelease ctrl\n"
     "expect-text 6162\n"
     "expect-clipboard none\n"
     "clipboard 0d0a78a440a4\n"
     "hold ctrl\npress v\nrelease ctrl\n"
     "expect-text 616278a440\n"},
    {"without the hook the library's own clipboard stays; handing a null goes back to it",
     "mode 2\n"
     "clipboard 7879\n"
     "text 61626364\n"
     "hold lshift\npress home\nrelease lshift\n"
     "hold ctrl\npress c\nrelease ctrl\n"
     "expect-clipboard 7879\n"
     "clipboard-hook on\n"
     "press end\n"
     "hold ctrl\npress v\nrelease ctrl\n"
     "expect-text 616263647879\n"
     "clipboard-hook off\n"
     "hold ctrl\npress v\nrelease ctrl\n"
     "expect-text 61626364787961626364\n"
     "expect-clipboard 7879\n"},
    {"a full line refuses letters",
     "mode 2\n"
     "limit 2\n"
     "press a\npress b\npress c\n"
     "expect-text 6162\n"
     "press backspace\n"
     // A full line is rebuilt by the host's next read of the text, as it draws the line.
     "expect-text 61\n"
     "press d\n"
     "expect-text 6164\n"},
    {"phonetic handler: two initials beep, a tone first is silent",
     "hold ctrl\npress space\nrelease ctrl\n"
     "press 3\n"
     "expect-beeps 0\n"
     "press 1\npress q\n"
     "expect-beeps 1\n"},
    {"radical-code handler: Space confirms a code the dictionary knows",
     "press a\npress b\n"
     "expect-state4 1\n"
     "press space\n"
     // The engine takes the code's character and settles the handler.
     "expect-state4 3\n"
     "expect-text a9fa\n"
     "expect-beeps 0\n"},
    {"radical-code handler: Space on an unknown code beeps and keeps typing",
     "press x\npress z\npress space\n"
     "expect-beeps 1\n"
     "expect-state4 1\n"},
};

// Runs each row in a new process, so mode, caret, held keys and the library's own clipboard never
// pass from one row to the next.
TEST(WenlexDrive, Scripts)
{
    testsupport::TempDir dir;
    // Written once for all rows: whatever a run changes in this folder is still there for the rows
    // after it.
    imetest::WriteWenlex(dir.path(), {.readable = true});
    for (const ScriptCase& c : kScripts) {
        SCOPED_TRACE(c.name);
        // The same script file is replaced for each row, which works because RunProgram has given
        // its result before the next row is written.
        testsupport::WriteFile(dir / "script.txt", std::string(c.script));
        const auto result = testsupport::RunProgram(
            {testsupport::BinPath("wenlex_drive").string(), "--data", dir.path().string(), (dir / "script.txt").string()});
        EXPECT_EQ(result.exitCode, 0);
        // The whole output is compared, so a row also fails if the program prints anything besides
        // the final ok.
        EXPECT_EQ(result.out, "ok\n");
    }
}

// The code "ab" yields the two-byte character a9fa, which would bring a line of 126 bytes to 128.
// The refusal has to be complete: one beep, with neither half of the character inserted and the
// caret where it was.
TEST(WenlexDrive, ACompositionTheLineCannotTakeBeeps)
{
    testsupport::TempDir dir;
    imetest::WriteWenlex(dir.path(), {.readable = true});
    // Each pass adds one byte of text, written as the two hex digits of 'x', so the string ends up
    // 252 digits long.
    std::string x126;
    for (int i = 0; i < 126; ++i) x126 += "78";
    testsupport::WriteFile(dir / "script.txt", "text " + x126 + "\npress a\npress b\npress space\n"
                                               "expect-beeps 1\nexpect-text " + x126 + "\nexpect-caret 126\n");
    const auto result = testsupport::RunProgram(
        {testsupport::BinPath("wenlex_drive").string(), "--data", dir.path().string(), (dir / "script.txt").string()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "ok\n");
}

// Pins the exit codes that the other tests rely on: 1 when a script fails, whether by a wrong
// expectation or by a line that cannot be carried out, and 2 when the library cannot start.
TEST(WenlexDrive, FailedExpectationAndBadLines)
{
    testsupport::TempDir dir;
    imetest::WriteWenlex(dir.path(), {.readable = true});
    // In mode 2 the key a types 61, so expecting 62 must fail. This shows that a passing script in
    // the other tests really had its expectations checked.
    testsupport::WriteFile(dir / "script.txt", std::string("mode 2\npress a\nexpect-text 62\n"));
    auto result = testsupport::RunProgram(
        {testsupport::BinPath("wenlex_drive").string(), "--data", dir.path().string(), (dir / "script.txt").string()});
    EXPECT_EQ(result.exitCode, 1);
    testsupport::WriteFile(dir / "script.txt", std::string("press nosuchkey\n"));
    result = testsupport::RunProgram(
        {testsupport::BinPath("wenlex_drive").string(), "--data", dir.path().string(), (dir / "script.txt").string()});
    EXPECT_EQ(result.exitCode, 1);
    // Without the fonts the library does not start.
    testsupport::TempDir empty;
    // The script still holds the unknown key, which gave 1 a moment ago. Getting 2 now shows that
    // the start fails before the script has a say.
    result = testsupport::RunProgram({testsupport::BinPath("wenlex_drive").string(), "--data", empty.path().string(),
                                      (dir / "script.txt").string()});
    EXPECT_EQ(result.exitCode, 2);
}

// Checks the drawing buffer from outside the process: the script has it written to a file, which
// is read back here after the program has ended.
TEST(WenlexDrive, DumpsBufferOne)
{
    testsupport::TempDir dir;
    imetest::WriteWenlex(dir.path(), {.readable = true});
    testsupport::WriteFile(dir / "script.txt", "dump buf1 " + (dir / "buf1.bin").string() + "\n");
    const auto result = testsupport::RunProgram(
        {testsupport::BinPath("wenlex_drive").string(), "--data", dir.path().string(), (dir / "script.txt").string()});
    // ASSERT rather than EXPECT, because after a failed run there may be no dump to read.
    ASSERT_EQ(result.exitCode, 0);
    const std::string buffer = testsupport::ReadFile(dir / "buf1.bin");
    // 640 * 129 is 82560 bytes. The size is asserted first so that the byte below is judged only
    // in a complete dump.
    ASSERT_EQ(buffer.size(), 640u * 129u);
    // The window background (picture value 2) drawn at Init in colour c2, which is 2 until set.
    EXPECT_EQ(buffer[0], 2);
}

}  // namespace
