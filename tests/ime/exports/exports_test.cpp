// The six libraries through their exports, as the clients and a host that forwards messages use them.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ime/dict/dict_exports.h"
#include "ime/keys/key_exports.h"
#include "ime/wenlex.h"
#include "tests/ime/support/ime_files.h"
#include "tests/ime/support/wenlex_point.h"
#include "tests/support/test_support.h"

namespace {

using imetest::Point;
// Places come back from the exports packed in one 64-bit value; unpacking them into a Point lets
// one comparison check x and y together.
Point P(std::int64_t v) { return imetest::At(v); }

// Each test gets its own data folder and makes it the current one, because Wenlex_Init is given no
// path and looks for its files relative to where the process runs. The dictionaries are state of
// the libraries, not of this object, so TearDown has to release them before the next test points
// them at another folder.
class WenlexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        imetest::WriteWenlex(m_dir.path());
        m_here = std::make_unique<imetest::WorkingFolder>(m_dir.path());
    }
    void TearDown() override
    {
        // Leave no dictionary pointing at this folder for the libraries' own release at exit.
        RuDB_Release();
        TavDB_Release();
        RuskDB_Release();
        // Comes after the three releases, so that they still run with this folder as the current
        // one.
        m_here.reset();
    }
    testsupport::TempDir m_dir;
    // Declared after m_dir and so destroyed before it: the process has left the folder by the time
    // the folder goes.
    std::unique_ptr<imetest::WorkingFolder> m_here;
};

TEST_F(WenlexTest, TheClientsCallSequence)
{
    // The calls below keep a client's order: Init, places, colours, length limit, then the switch.
    // The colours must be set before the switch, since it is the clearing done by
    // Wenlex_Set_On_Off that paints buffer 3 with them.
    EXPECT_EQ(Wenlex_Init(1), 1);
    EXPECT_EQ(Wenlex_Set_Pos(1000, 1000, 1000, 1000), 78);
    EXPECT_EQ(Wenlex_Get_Width1_Put(), 92);
    // x would be 1000 - 16 = 984, but the window is 92 wide and must end at 640, so it stops at
    // 548. y is 1000 - 129 = 871, because a line at 240 or lower has the window above it.
    EXPECT_EQ(P(Wenlex_Get_Pos1()), (Point{548, 871}));
    EXPECT_EQ(P(Wenlex_Get_Pos2()), (Point{1000, 1000}));
    EXPECT_EQ(P(Wenlex_Get_Pos_Edit()), (Point{1000, 1000}));
    // Five different values, so that each pixel checked below tells which colour reached it: 48 is
    // the first, 55 the fourth.
    Wenlex_Set_Color(48, 87, 52, 55, 3);
    EXPECT_EQ(Wenlex_Set_Len_Text(80), 80);
    EXPECT_EQ(Wenlex_Set_On_Off(0), 0);
    EXPECT_EQ(Wenlex_Get_on_off(), 0);
    // Switching off cleared the text, which fills buffer 3 with c0.
    EXPECT_EQ(Wenlex_Get_Buffer3()[0], 48);
    // The last byte of the strip, which is 640 wide and 2 high: 1280 bytes, index 1279. With the
    // first byte above, it shows that the fill covers both rows.
    EXPECT_EQ(Wenlex_Get_Buffer3()[640 * 2 - 1], 48);
    // The colours reached both key handlers.
    TavKEY_Clear4();
    EXPECT_EQ(TavKEY_Get_Buffer_ime4()[0], 55);
    RuKEY_Clear4();
    EXPECT_EQ(RuKEY_Get_Buffer_ime4()[0], 55);
    // A library that is switched off ignores forwarded messages.
    EXPECT_EQ(Wenlex_Get_WndProc(1, platform::WM_KEYDOWN, 0, platform::MakeKeyLParam(30, false)), 0);
}

TEST_F(WenlexTest, GlyphAddressesFollowTheCode)
{
    ASSERT_EQ(Wenlex_Init(1), 1);
    // Code 8000 is the first wide glyph, so its address is the start of the font and the other
    // addresses are measured from it.
    const std::uint8_t* base = Wenlex_Get_Font_32("\x80\x00");
    // A wide glyph takes 32 bytes and sits at (code - 0x8000) * 32; for A440 that is 0x2440 glyphs
    // after the base.
    EXPECT_EQ(Wenlex_Get_Font_32("\xA4\x40"), base + 0x2440 * 32);
    // FFFF is the last wide glyph: 0x7FFF * 32 = 1048544. Its 32 bytes end at 1048576, which is
    // where the Latin glyphs begin, 16 bytes for each code.
    EXPECT_EQ(Wenlex_Get_Font_32("\xFF\xFF"), base + 1048544);
    EXPECT_EQ(Wenlex_Get_Font_16("A"), base + 1048576 + 0x41 * 16);
    for (const char* blank16 : {"\x7F", "\xA4"}) {
        const std::uint8_t* g = Wenlex_Get_Font_16(blank16);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(g[i], 0);
    }
    // Codes under 8000 would give a negative offset, 7FFF for example 32 bytes before the font.
    // They get 32 readable zero bytes instead, so a caller can draw the result without checking
    // the code first.
    for (const char* below : {"A\x40", "\x7F\xFF", "\x00\x00"}) {
        const std::uint8_t* g = Wenlex_Get_Font_32(below);
        for (int i = 0; i < 32; ++i) EXPECT_EQ(g[i], 0) << i;
    }
    // The address checks above are pure arithmetic; comparing bytes with the generator that wrote
    // the font shows that the right glyph lies at the address.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(Wenlex_Get_Font_32("\xA4\x40")[i], imetest::WideGlyphByte(0xA440, i));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Wenlex_Get_Font_16("~")[i], imetest::LatinGlyphByte('~', i));
}

TEST_F(WenlexTest, InitDrawsTheIconAndTheWindowBackground)
{
    ASSERT_EQ(Wenlex_Init(1), 1);
    // Mode 3 icon: a frame of value 1 around value 2 with the mark in value 0 (colours 0-3 after Init).
    const std::uint8_t* icon = Wenlex_Get_Buffer2();
    // Pixels are indexed as row * width + column with a width of 17: the corner is the frame, row
    // 1 column 1 the fill, row 5 column 6 the mark.
    EXPECT_EQ(icon[0], 1);
    EXPECT_EQ(icon[1 * 17 + 1], 2);
    EXPECT_EQ(icon[5 * 17 + 6], 0);
    EXPECT_EQ(Wenlex_Get_Width2(), 17);
    EXPECT_EQ(Wenlex_Get_Height2(), 17);
    EXPECT_EQ(Wenlex_Get_Width1(), 640);
    EXPECT_EQ(Wenlex_Get_Height1(), 129);
    EXPECT_EQ(Wenlex_Get_Width3(), 640);
    EXPECT_EQ(Wenlex_Get_Height3(), 2);
    // Buffer 1: the candidate window's background.
    EXPECT_EQ(Wenlex_Get_Buffer1()[640 * 64 + 64], 2);
    // Same row as the line before, 63 columns further right; two different values show that a
    // picture was drawn and not one flat colour.
    EXPECT_EQ(Wenlex_Get_Buffer1()[640 * 64 + 127], 3);
    EXPECT_EQ(Wenlex_Get_State(), 0);
    EXPECT_EQ(Wenlex_Get_State_Enter(), 1);
    EXPECT_EQ(Wenlex_Get_Pos_Copy1(), -1);
    EXPECT_EQ(Wenlex_Get_Pos_Copy2(), -1);
    EXPECT_STREQ(Wenlex_Get_Text_Copy(), "");
    for (int i = 0; i < 400; ++i) EXPECT_EQ(Wenlex_Get_State_Buffer3()[i], 0);
}

// The window's x is editX - 16, kept between 0 and 640 - 92 = 548. Its y is editY + 16 while editY
// is below 240 and editY - 129, the window's height, from 240 on.
TEST_F(WenlexTest, CandidateWindowPlacement)
{
    ASSERT_EQ(Wenlex_Init(1), 1);
    struct Case {
        int editX, editY;
        Point pos1;
    };
    // The pairs sit on both sides of each limit: 239 gives 255 and 240 gives 111; 11 - 16 = -5
    // becomes 0; 564 - 16 is exactly 548, and 563 gives 547, which needs no correction.
    const Case cases[] = {
        {100, 239, {84, 255}},    // below the line
        {100, 240, {84, 111}},    // above it
        {11, 100, {0, 116}},      // x below 0 is taken as 0
        {564, 100, {548, 116}},   // ends exactly at the right edge
        {563, 100, {547, 116}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editX);
        // 5, 6 is the icon's place, which Wenlex_Get_Pos2 reports; it has no part in the expected
        // window place.
        EXPECT_EQ(Wenlex_Set_Pos(5, 6, c.editX, c.editY), 78);
        EXPECT_EQ(P(Wenlex_Get_Pos1()), c.pos1);
    }
}

TEST_F(WenlexTest, ExtremePlacesAreKeptToTheScreen)
{
    // Wenlex_Set_Pos, then the exports that read a place (the engine tests take the sums further).
    ASSERT_EQ(Wenlex_Init(1), 1);
    // The first pair is the icon, the second the edit line. Each coordinate is limited by itself
    // to -32768..32767, so mixed extremes keep their own signs.
    EXPECT_EQ(Wenlex_Set_Pos(INT_MIN, INT_MAX, INT_MAX, INT_MIN), 78);
    EXPECT_EQ(P(Wenlex_Get_Pos_Edit()), (Point{32767, -32768}));
    EXPECT_EQ(P(Wenlex_Get_Pos2()), (Point{-32768, 32767}));
    // Computed from the limited place: 32767 - 16 is past the right edge and becomes 548, and
    // -32768 is less than 240, so the window goes 16 below the line. The y has no lower limit of
    // its own and stays off the screen.
    EXPECT_EQ(P(Wenlex_Get_Pos1()), (Point{640 - 92, -32768 + 16}));
    // Must come before Wenlex_Set_Text, because switching clears the text.
    Wenlex_Set_On_Off(1);
    EXPECT_EQ(Wenlex_Set_Text("abc"), 1);
    // More than a check: asking for the caret is what moves the reading window there, so the place
    // read next depends on this call.
    EXPECT_EQ(Wenlex_Get_Pos_Caret(), 3);
    // Three bytes at 8 pixels each put the caret 24 to the right of the edit place, which leaves x
    // above 32767: the limit applies to what Wenlex_Set_Pos takes, not to the sums made from it.
    EXPECT_EQ(P(Wenlex_Get_Pos_ime4()), (Point{32767 + 24, -32768}));
}

TEST_F(WenlexTest, LengthLimitAndOnOff)
{
    ASSERT_EQ(Wenlex_Init(1), 1);
    // The return value is the argument itself, whether usable or not: 129 comes back although a
    // line holds at most 127 bytes, and -5 comes back too. A caller can't learn from it how much
    // text will fit.
    EXPECT_EQ(Wenlex_Set_Len_Text(129), 129);
    EXPECT_EQ(Wenlex_Set_Len_Text(1), 1);
    EXPECT_EQ(Wenlex_Set_Len_Text(-5), -5);
    EXPECT_EQ(Wenlex_Set_Text("abcd"), 1);
    EXPECT_EQ(Wenlex_Set_On_Off(1), 1);
    EXPECT_STREQ(Wenlex_Get_Text(), "");   // switching clears the text first
    EXPECT_EQ(Wenlex_Get_on_off(), 1);
    // A library that is switched on answers 1 even to a mouse move; switched off, it answers 0, as
    // in TheClientsCallSequence.
    EXPECT_EQ(Wenlex_Get_WndProc(1, platform::WM_MOUSEMOVE, 0, 0), 1);
    EXPECT_EQ(Wenlex_Get_Pos_Caret(), 0);
}

TEST_F(WenlexTest, TextAndCaret)
{
    ASSERT_EQ(Wenlex_Init(1), 1);
    EXPECT_EQ(Wenlex_Set_Text(""), 0);
    EXPECT_STREQ(Wenlex_Get_Text(), "");
    // The literal is split before c because a hex escape takes every hex digit that follows, and c
    // is one.
    Wenlex_Set_Text("ab\xA4\x40" "c");
    EXPECT_STREQ(Wenlex_Get_Text(), "ab\xA4\x40" "c");
    // The caret counts bytes, not characters: 2 + 2 + 1.
    EXPECT_EQ(Wenlex_Get_Pos_Caret(), 5);
    EXPECT_EQ(Wenlex_Set_Text(""), 0);   // an empty text changes nothing
    EXPECT_STREQ(Wenlex_Get_Text(), "ab\xA4\x40" "c");
    struct Case {
        int pos, caret;
    };
    // The two-byte character fills bytes 2 and 3, so position 3 lies inside it and the caret goes
    // back to 2. Positions outside the text end at the nearer end: 99 at 5, -3 at 0.
    for (const Case& c : {Case{0, 0}, Case{2, 2}, Case{3, 2}, Case{4, 4}, Case{5, 5}, Case{99, 5}, Case{-3, 0}}) {
        SCOPED_TRACE(c.pos);
        EXPECT_EQ(Wenlex_Set_Pos_Caret(c.pos), c.caret);
    }
    // 200 bytes: at most 127 are taken, whole characters only.
    std::string longText = "a";
    while (longText.size() < 200) longText += "\xA4\x40";
    Wenlex_Set_Text(longText.c_str());
    // One single byte and 63 pairs make exactly 127, so the limit falls between two characters.
    EXPECT_EQ(std::strlen(Wenlex_Get_Text()), 127u);
    // Replaces the leading single byte with a pair, so that all characters are pairs and byte 127
    // would be the first half of one. That character is left out whole, and 63 pairs give 126.
    longText = "\xA4\x40" + longText.substr(1);
    Wenlex_Set_Text(longText.c_str());
    EXPECT_EQ(std::strlen(Wenlex_Get_Text()), 126u);
    EXPECT_EQ(Wenlex_Clear_Text(), 1);
    EXPECT_STREQ(Wenlex_Get_Text(), "");
}

TEST_F(WenlexTest, TheActiveKeyHandlersReadingWindow)
{
    ASSERT_EQ(Wenlex_Init(1), 1);
    Wenlex_Set_Pos(0, 0, 100, 200);
    Wenlex_Set_Text("abc");
    EXPECT_EQ(Wenlex_Get_Pos_Caret(), 3);   // mode 3 moves the radical-code window to the caret
    // 100 + 3 * 8 = 124, on the edit line's own y.
    EXPECT_EQ(P(Wenlex_Get_Pos_ime4()), (Point{124, 200}));
    EXPECT_EQ(Wenlex_Get_Buffer_ime4(), RuKEY_Get_Buffer_ime4());
    EXPECT_EQ(Wenlex_Get_Width_ime4(), 64);
    EXPECT_EQ(Wenlex_Get_Henght_ime4(), 16);
    EXPECT_EQ(Wenlex_Get_State4(), 3);   // Init set it for the radical-code handler

    // Mode 4 hands the reading window to the other key handler, which shows in the buffer's
    // address and in the width, 52 instead of 64.
    EXPECT_EQ(Wenlex_Set_State_ime2(4), 4);
    EXPECT_EQ(Wenlex_Get_Buffer_ime4(), TavKEY_Get_Buffer_ime4());
    EXPECT_EQ(Wenlex_Get_Width_ime4(), 52);
    // With these modes no key handler is active. The buffer is then null and the sizes are 0, so a
    // client has to test the pointer before it draws.
    for (int mode : {1, 2, 7}) {
        SCOPED_TRACE(mode);
        Wenlex_Set_State_ime2(mode);
        EXPECT_EQ(Wenlex_Get_Buffer_ime4(), nullptr);
        EXPECT_EQ(Wenlex_Get_Pos_ime4(), 0);
        EXPECT_EQ(Wenlex_Get_Width_ime4(), 0);
        EXPECT_EQ(Wenlex_Get_Henght_ime4(), 0);
        EXPECT_EQ(Wenlex_Get_State4(), 0);
    }
}

TEST_F(WenlexTest, InitStopsAtAMissingFontEntry)
{
    // Writes over the folder from SetUp with a font package that lacks the Latin font. Wenlex_Init
    // must refuse it, since both fonts are needed.
    imetest::WriteWenlex(m_dir.path(), {.latinFont = false, .pictures = false, .dictionaries = false});
    EXPECT_EQ(Wenlex_Init(1), 0);
    // With the whole package gone the result is the same 0; the caller can't tell the two cases
    // apart.
    std::filesystem::remove(m_dir / "wenlex" / "ime.fnt");
    EXPECT_EQ(Wenlex_Init(1), 0);
}

TEST_F(WenlexTest, MissingPicturesLeaveTheirDrawingsOut)
{
    // Unlike the fonts, the pictures are optional: both the library and the key handler still
    // start.
    std::filesystem::remove(m_dir / "wenlex" / "ime.img");
    EXPECT_EQ(Wenlex_Init(1), 1);
    EXPECT_EQ(TavKEY_init4(1), 1);
}

TEST_F(WenlexTest, KeyHandlerExports)
{
    // Both key handlers export the same functions under different prefixes, so one table of
    // pointers runs the same checks on each. The fields must stay in the order of the initialisers
    // below; several share a signature, so a swap would still compile.
    struct Handler {
        const char* name;
        int (*init)(std::intptr_t);
        int (*setColor)(int, int, int, int, int);
        int (*setPos)(int, int);
        std::int64_t (*pos)();
        int (*width)();
        int (*height)();
        int (*setState)(int);
        int (*state)();
        int (*clear)();
        const char* (*confirmed)();
        const char* (*typed)();
        int (*message)(std::intptr_t, std::uint32_t, platform::WPARAM, platform::LPARAM);
        int expectedWidth;
    };
    const Handler handlers[] = {
        {"tav", TavKEY_init4, TavKEY_Set_Color4, TavKEY_Set_Pos4, TavKEY_Get_Pos_ime4, TavKEY_Get_Width_ime4,
         TavKEY_Get_Henght_ime4, TavKEY_Set_State4, TavKEY_Get_State4, TavKEY_Clear4, TavKEY_Get_key4,
         TavKEY_Get_key4_1, TavKEY_Get_WndProc4, 52},
        {"ru", RuKEY_init4, RuKEY_Set_Color4, RuKEY_Set_Pos4, RuKEY_Get_Pos_ime4, RuKEY_Get_Width_ime4,
         RuKEY_Get_Henght_ime4, RuKEY_Set_State4, RuKEY_Get_State4, RuKEY_Clear4, RuKEY_Get_key4, RuKEY_Get_key4_1,
         RuKEY_Get_WndProc4, 64},
    };
    for (const Handler& h : handlers) {
        SCOPED_TRACE(h.name);
        EXPECT_EQ(h.init(3), 1);
        // 2 is the state after init and again after clear.
        EXPECT_EQ(h.state(), 2);
        // The setters return one of their arguments, not a success flag: the last colour here, and
        // x for the place.
        EXPECT_EQ(h.setColor(1, 2, 3, 4, 5), 5);
        EXPECT_EQ(h.setPos(30, 40), 30);
        EXPECT_EQ(P(h.pos()), (Point{30, 40}));
        EXPECT_EQ(h.width(), h.expectedWidth);
        EXPECT_EQ(h.height(), 16);
        EXPECT_EQ(h.setState(3), 3);
        // In state 3 the handler sits out one message: this key release returns 0 and uses the
        // state up, so the next read gives 0.
        EXPECT_EQ(h.message(3, platform::WM_KEYUP, 0, platform::MakeKeyLParam(57, true)), 0);
        EXPECT_EQ(h.state(), 0);
        EXPECT_EQ(h.clear(), 1);
        EXPECT_EQ(h.state(), 2);
        EXPECT_STREQ(h.confirmed(), "");
        EXPECT_STREQ(h.typed(), "");
    }
}

TEST_F(WenlexTest, DictionaryExportsOfTheThreeLibraries)
{
    ASSERT_EQ(Wenlex_Init(1), 1);   // initialises the three dictionaries
    // One syllable for each row of 8 bytes; the rows not named here are zero-filled and so empty.
    char syllables[100][8] = {"ab", "d"};
    EXPECT_EQ(RuDB_find_na("abd.", syllables), 1);
    // Three segments come from two syllables: ab, d, and the full stop, which is no syllable but
    // still gets a segment of its own.
    EXPECT_EQ(RuDB_Get_vi(), 3);
    EXPECT_STREQ(RuDB_Get_DATA_V() + 16, "d");
    // Candidates form a table with 16 bytes to an entry and 10 entries to a segment, so segment 1,
    // candidate 2 lies at (10 + 2) * 16 = 192.
    EXPECT_STREQ(RuDB_Get_DATA_HU() + (1 * 10 + 2) * 16, "\xB4\xCB");
    EXPECT_STREQ(RuDB_Get_DATA_HU() + (2 * 10 + 0) * 16, "\xA1\x43");
    EXPECT_STREQ(RuDB_Get_HU1("ab"), "\xA9\xFA");
    EXPECT_STREQ(RuDB_Get_HU1_key("d"), "\xA4\xEC");
    // Choices run parallel to the segments of the last lookup: 0 for ab and 2 for d. The 2 is
    // never reached, so d still offers its old first candidate afterwards.
    const int choices[100] = {0, 2};
    EXPECT_EQ(RuDB_Set_SI_HU(choices), 1);   // 0 ends the learning at once
    EXPECT_STREQ(RuDB_Get_HU1_key("d"), "\xA4\xEC");

    char phonetic[100][8] = {"su3", "ji3"};
    EXPECT_EQ(TavDB_find_na("su3ji3", phonetic), 1);
    EXPECT_EQ(TavDB_Get_vi(), 2);
    // The phonetic table has 140 entries to a segment instead of 10; using the other library's row
    // length would land in the wrong segment.
    EXPECT_STREQ(TavDB_Get_DATA_HU() + (0 * 140 + 1) * 16, "\xA9\x70");
    EXPECT_STREQ(TavDB_Get_DATA_HU() + (1 * 140 + 0) * 16, "\xA7\xDA");
    const int pick[100] = {1};
    TavDB_Set_SI_HU(pick);
    EXPECT_STREQ(TavDB_Get_HU1_key("su3"), "\xA9\x70");   // su3 is record 1, so it learns
    EXPECT_STREQ(TavDB_Get_HU1("su3"), "\xA9\x70");

    EXPECT_EQ(RuskDB_find_na("\xA4\xA4"), 1);
    EXPECT_EQ(RuskDB_Get_vi(), 1);
    EXPECT_STREQ(RuskDB_Get_DATA_HU() + 2 * 16, "\xB6\xA1");
    // A miss returns -1 and also sets the count to 0, so the result of the lookup before it can't
    // be taken for a new one.
    EXPECT_EQ(RuskDB_find_na("zz"), -1);
    EXPECT_EQ(RuskDB_Get_vi(), 0);
}

// What a run of a host leaves behind in the data folder.
class HostProcessTest : public ::testing::Test {
protected:
    // The test process does not change its own folder here: every program is started with the
    // folder it should work in.
    void SetUp() override { imetest::WriteWenlex(m_dir.path()); }
    // Maps each file's relative path to its bytes and its write time. The time catches a file that
    // was rewritten with the same bytes, which a comparison of contents would miss.
    std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> Snapshot() const
    {
        std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_dir.path()))
            if (e.is_regular_file())
                files[e.path().lexically_relative(m_dir.path()).string()] = {testsupport::ReadFile(e.path()),
                                                                             e.last_write_time()};
        return files;
    }
    // Runs the probe as a process of its own, because what these tests look at happens when a host
    // ends and its libraries are released.
    testsupport::ProcessResult Probe(const std::vector<std::string>& args)
    {
        std::vector<std::string> command{testsupport::BinPath("ime_probe").string()};
        command.insert(command.end(), args.begin(), args.end());
        return testsupport::RunProgram(command, m_dir.path());
    }
    testsupport::TempDir m_dir;
};

TEST_F(HostProcessTest, AHostThatExitsBeforeInitChangesNoFile)
{
    const auto before = Snapshot();
    const auto run = Probe({"loaded"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "width1 640 blank 1\n");
    EXPECT_EQ(Snapshot(), before);   // same files, same bytes, not rewritten
}

TEST_F(HostProcessTest, ARunWithoutLearningLeavesTheTablesByteIdentical)
{
    const auto before = Snapshot();
    const auto run = Probe({"init"});
    EXPECT_EQ(run.out, "init 1\n");
    const auto after = Snapshot();
    ASSERT_EQ(after.size(), before.size());   // no temporary file left
    // Compares the bytes and leaves the write times aside.
    for (const auto& [name, file] : before) EXPECT_EQ(after.at(name).first, file.first) << name;
}

TEST_F(HostProcessTest, LearningIsKeptForTheNextRun)
{
    EXPECT_EQ(Probe({"learn", "a", "2"}).out, "init 1\nsegments 1\n");
    const std::string table = testsupport::ReadFile(m_dir / "wenlex" / "data-ru.tab");
    // Record 1 ("a") now lists candidate 2 first; its offsets are those of the original order, moved.
    const std::size_t at = kRadicalDictionary.RecordSize() + 4;
    // The original table is built again in memory from the same entries, since the one on disk has
    // been changed by the run above.
    std::string error;
    ImeDictFiles original;
    ASSERT_TRUE(BuildImeDictionary(kRadicalDictionary, imetest::RadicalEntries(), original, error));
    const std::string old(original.table.begin(), original.table.end());
    // Three offsets of two bytes each: the third moves to the front and the first two follow in
    // their old order, so o0 o1 o2 becomes o2 o0 o1.
    EXPECT_EQ(table.substr(at, 6), old.substr(at + 4, 2) + old.substr(at, 4));
    // Together with the next line this shows that learning touches nothing outside those six
    // bytes.
    EXPECT_EQ(table.substr(0, at), old.substr(0, at));
    EXPECT_EQ(table.substr(at + 6), old.substr(at + 6));
}

TEST_F(HostProcessTest, ManyCopiesEndingAtOnceKeepEveryTable)
{
    // What one run that learns leaves in data-ru.tab.
    testsupport::TempDir single;
    // Copied before any host has run, so that the single run starts from the same table as the
    // sixteen below.
    std::filesystem::copy(m_dir.path(), single.path(), std::filesystem::copy_options::recursive);
    ASSERT_EQ(testsupport::RunProgram({testsupport::BinPath("ime_probe").string(), "learn", "a", "1"}, single.path()).exitCode, 0);
    const std::string learnt = testsupport::ReadFile(single / "wenlex" / "data-ru.tab");
    const auto before = Snapshot();
    const std::string original = before.at("wenlex/data-ru.tab").first;
    // If learning changed nothing, the check at the end could not tell a learnt table from an
    // untouched one.
    ASSERT_NE(learnt, original);

    // Hosts that learn and hosts that only start, all ending (and writing) at the same moment.
    constexpr int kHosts = 16;
    // The hosts wait for this file to appear; creating it lets them all end together.
    const std::filesystem::path go = m_dir / "go";
    std::vector<std::unique_ptr<testsupport::ChildProcess>> hosts;
    for (int i = 0; i < kHosts; ++i) {
        std::vector<std::string> args{testsupport::BinPath("ime_probe").string()};
        // Even numbers learn and odd ones only start: eight of each.
        if (i % 2 == 0) args.insert(args.end(), {"learn", "a", "1"});
        else args.push_back("init");
        args.insert(args.end(), {"--then-wait", go.string()});
        hosts.push_back(std::make_unique<testsupport::ChildProcess>());
        ASSERT_TRUE(hosts.back()->Start(args, m_dir.path()));
    }
    // Every host must have loaded its tables before the first may end. Otherwise a late one could
    // start from a table already learnt, and the endings would not overlap.
    for (auto& host : hosts) ASSERT_TRUE(host->WaitForLine("ready", std::chrono::seconds(30)));
    testsupport::WriteFile(go, std::string());
    for (auto& host : hosts) EXPECT_EQ(host->Wait(std::chrono::seconds(30)), std::optional<int>(0));
    // Removed before the second snapshot, because the first was taken without it.
    std::filesystem::remove(go);

    // Every table is whole: the learnt one is one writer's (each learnt from the table as it found it),
    // the others were never rewritten; and no temporary file is left.
    auto after = Snapshot();
    const std::string ru = after.at("wenlex/data-ru.tab").first;
    // A table cut short or mixed from two writers would equal neither.
    EXPECT_TRUE(ru == original || ru == learnt);
    after.erase("wenlex/data-ru.tab");
    auto unchanged = before;
    unchanged.erase("wenlex/data-ru.tab");
    // This comparison includes the write times, so it also fails if a host rewrites one of the
    // other files with equal bytes.
    EXPECT_EQ(after, unchanged);
}

TEST_F(HostProcessTest, MkdataWritesWhatTheLibraryReads)
{
    testsupport::TempDir made;
    const std::string mkdata = testsupport::BinPath("mkdata").string();
    const std::filesystem::path wenlex = made / "wenlex";
    // The rows may be shorter than the glyph and fewer than 16; what is left out is blank. The
    // wenlex folder does not exist yet, so mkdata has to create it.
    testsupport::WriteFile(made / "glyphs.txt", std::string("wide A440\n#..............#\n.#\n\nlatin 41\n##\n"));
    testsupport::WriteFile(made / "pictures.txt", std::string("picture wenlex\\ime7.img\n0123\n.9\n"));
    testsupport::WriteFile(made / "ru.txt", std::string("# code candidates\na \xA4\xE9 \xA4\xEA\n\nab \xA9\xFA\n"));
    EXPECT_EQ(testsupport::RunProgram({mkdata, "ime-fnt", (wenlex / "ime.fnt").string(), (made / "glyphs.txt").string()}).exitCode, 0);
    EXPECT_EQ(testsupport::RunProgram({mkdata, "ime-img", (wenlex / "ime.img").string(), (made / "pictures.txt").string()}).exitCode, 0);
    EXPECT_EQ(testsupport::RunProgram({mkdata, "ime-dict", wenlex.string(), "ru", (made / "ru.txt").string()}).exitCode, 0);
    // No dictionary goes by xx, so the command must report failure although its input file is
    // good.
    EXPECT_EQ(testsupport::RunProgram({mkdata, "ime-dict", wenlex.string(), "xx", (made / "ru.txt").string()}).exitCode, 1);

    const auto glyph = testsupport::RunProgram({testsupport::BinPath("ime_probe").string(), "glyph", "A440"}, made.path());
    // The first row sets the outermost bits, 8001, and the second gives 4000. Rows are stored low
    // byte first, hence 0180 and 0040, and the other 14 rows are zero. Init returns 1 although the
    // folder holds just one of the three dictionaries.
    EXPECT_EQ(glyph.out, "init 1\n" "0180" "0040" + std::string(14 * 4, '0') + "\n");

    // The package command packs a folder of files under the pattern's folder name.
    std::filesystem::create_directories(made / "src" / "wenlex");
    // Written in the order b, a to show that the package is sorted by name, with a .fnt file
    // beside them that the pattern must leave out.
    testsupport::WriteFile(made / "src" / "wenlex" / "b.img", std::string("BB"));
    testsupport::WriteFile(made / "src" / "wenlex" / "a.img", std::string("A"));
    testsupport::WriteFile(made / "src" / "wenlex" / "c.fnt", std::string("C"));
    EXPECT_EQ(testsupport::RunProgram({mkdata, "ime-package", "wenlex/pack.img", "wenlex/*.img"}, made / "src").exitCode, 0);
    const std::string pack = testsupport::ReadFile(made / "src" / "wenlex" / "pack.img");
    // A count of 4 bytes, one entry of 264 bytes for each of the two files, then their 1 + 2 bytes
    // of content.
    ASSERT_EQ(pack.size(), 4u + 2 * 264 + 3);
    EXPECT_EQ(pack[0], 2);
    // The name ends at its zero byte within the entry. It keeps the folder and uses a backslash,
    // although the pattern was given with a slash.
    EXPECT_EQ(std::string(pack.c_str() + 4), "wenlex\\a.img");
    EXPECT_EQ(std::string(pack.c_str() + 4 + 264), "wenlex\\b.img");
    // The contents follow each other in the order of the entries, without padding.
    EXPECT_EQ(pack.substr(pack.size() - 3), "ABB");
}

TEST_F(HostProcessTest, TheDemoFolderHasGlyphsForTheClientsCodePage)
{
    if (!std::filesystem::exists("/usr/share/unifont/unifont.hex")) GTEST_SKIP() << "unifont is not installed";
    testsupport::TempDir demo;
    ASSERT_EQ(testsupport::RunProgram({testsupport::BinPath("mkdata").string(), "ime-demo", demo.path().string()}).exitCode, 0);
    const auto run = testsupport::RunProgram({testsupport::BinPath("ime_probe").string(), "glyph", "D6D0"}, demo.path());
    // Has to stop the test on failure: the first line is 7 characters long, and the substr below
    // would throw on shorter output.
    ASSERT_EQ(run.out.substr(0, 7), "init 1\n");
    // 64 hex digits are the 32 bytes of one wide glyph; all zeros would mean a blank.
    EXPECT_NE(run.out.substr(7, 64), std::string(64, '0'));   // GBK "middle" has a glyph
    EXPECT_EQ(testsupport::RunProgram({testsupport::BinPath("ime_probe").string(), "learn", "ab", "0"}, demo.path()).out,
              "init 1\nsegments 1\n");
}

}  // namespace
