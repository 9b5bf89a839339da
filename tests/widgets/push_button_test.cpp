/*
 * Runs push buttons through mouse sessions, countdowns, sounds and tooltips, using the harness for
 * input and drawing. A typical step moves or presses the pointer, draws a frame, then compares the
 * button's state, the picture at a pixel and the events posted. Frames matter beyond drawing: they
 * count down timed enabling and the tooltip delay. A finished click posts the event (1, button id,
 * 0), and an open dialog holds such clicks back.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/paths.h"
#include "tests/support/test_support.h"
#include "tests/widgets/ui_harness.h"
#include "tools/mkdata/lib/wav_writer.h"

namespace {

using widgettest::Event;
using widgettest::Spot;
using widgettest::UiHarness;

constexpr int kPicture = 1000;   // button pictures 1000-1003
constexpr int kButton = 4;
constexpr int kX = 100, kY = 100;
constexpr int kHoverSound = 40, kClickSound = 41;   // ids the application has not taken

struct ButtonFixture : testing::Test {
    ButtonFixture()
    {
        // The button shows the first picture plus an offset: 0 at rest, 1 pressed, 2 under the
        // pointer, 3 disabled. The latched state has no picture of its own and uses the pressed
        // one.
        for (int i = 0; i < 4; ++i) ui.AddPicture(kPicture + i, 40, 20);
        ui.buttons.AddButton(kButton, kX, kY, kPicture, kHoverSound, kClickSound, nullptr);
        // The pointer is tested against the frame last drawn, so the button must be on screen
        // before the first move.
        ui.Frame();
    }
    UiHarness ui;
};

// One step of a scripted mouse session: what the pointer does, then what the button shows.
enum class Act { Move, Down, Up };
struct Step {
    Act act;
    int x, y;
    // 0 at rest, 1 pressed, 2 under the pointer, 4 latched.
    int state;            // button state after the step
    bool clicked;         // the step posted (1, 4, 0)
};
struct Script {
    const char* name;
    bool toggle, latched;
    std::vector<Step> steps;
};

// The button covers x 100 to 139 and y 100 to 119. kOn is 105, inside it; kOff serves as both x
// and y, and (300, 300) is well outside.
constexpr int kOn = kX + 5, kOff = 300;

// Leaving a held button shows state 0, but the press is remembered: coming back gives 1 and a
// release there clicks. A release elsewhere ends the press, so the next visit gives 2. A toggle
// shows its new setting once the pointer leaves after the click: 4 when it has latched, 0 when it
// has opened.
const Script kScripts[] = {
    {"press, move off, release elsewhere", false, false,
     {{Act::Move, kOn, kY + 5, 2, false}, {Act::Down, kOn, kY + 5, 1, false}, {Act::Move, kOff, kOff, 0, false},
      {Act::Up, kOff, kOff, 0, false}, {Act::Move, kOn, kY + 5, 2, false}}},
    {"press, move off and back, release", false, false,
     {{Act::Move, kOn, kY + 5, 2, false}, {Act::Down, kOn, kY + 5, 1, false}, {Act::Move, kOff, kOff, 0, false},
      {Act::Move, kOn, kY + 5, 1, false}, {Act::Up, kOn, kY + 5, 2, true}, {Act::Move, kOff, kOff, 0, false}}},
    {"latched toggle is clicked open", true, true,
     {{Act::Move, kOn, kY + 5, 2, false}, {Act::Down, kOn, kY + 5, 1, false}, {Act::Up, kOn, kY + 5, 2, true},
      {Act::Move, kOff, kOff, 0, false}}},
    {"toggle latches on a click", true, false,
     {{Act::Move, kOn, kY + 5, 2, false}, {Act::Down, kOn, kY + 5, 1, false}, {Act::Up, kOn, kY + 5, 2, true},
      {Act::Move, kOff, kOff, 4, false}}},
    {"release on the button without a press", false, false,
     {{Act::Move, kOn, kY + 5, 2, false}, {Act::Up, kOn, kY + 5, 2, false}}},
};

void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }

class ButtonScript : public ButtonFixture, public testing::WithParamInterface<Script> {};

TEST_P(ButtonScript, StatesAndClicks)
{
    const Script& s = GetParam();
    if (s.toggle) {
        ui.buttons.SetToggle(kButton, 1, 0);
        // The toggle flag is set first because a latched button without it ignores the pointer.
        if (s.latched) ui.buttons.SetState(kButton, CPushButton::kLatched);
        ui.Frame();
    }
    int n = 0;
    for (const Step& step : s.steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        switch (step.act) {
        case Act::Move: ui.Move(step.x, step.y); break;
        case Act::Down: ui.Down(step.x, step.y); break;
        case Act::Up: ui.Up(step.x, step.y); break;
        }
        ui.Frame();
        EXPECT_EQ(ui.buttons.GetState(kButton), step.state);
        // Events are taken at every step, so a click is tied to the very step that posted it and
        // can't be counted again later.
        const auto events = ui.TakeEvents();
        if (step.clicked)
            EXPECT_EQ(events, (std::vector<Event>{{1, kButton, 0}}));
        else
            EXPECT_TRUE(events.empty());
        // State 4 is mapped to offset 1, as there are just four pictures.
        EXPECT_EQ(ui.PictureAt(kX + 1, kY + 1), kPicture + (step.state == 4 ? 1 : step.state));
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ButtonScript, testing::ValuesIn(kScripts),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // The script names hold spaces and commas, which test names can't, so
                             // every character other than a letter or digit becomes an underscore.
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST_F(ButtonFixture, LatchedToggleShowsThePressedPicture)
{
    ui.buttons.SetToggle(kButton, 1, 0);
    ui.buttons.SetState(kButton, CPushButton::kLatched);
    ui.Frame();
    EXPECT_EQ(ui.PictureAt(kX + 1, kY + 1), kPicture + 1);
    EXPECT_EQ(ui.At(kX + 1, kY + 1).owner, ui.buttons.FindButton(kButton));
}

TEST_F(ButtonFixture, SoundsPlayOnHoverAndClick)
{
    testsupport::TempDir dir;
    // The data folder is global. It points to the temporary folder while the two effects load by
    // file name, then goes back to the harness's folder.
    const std::string harnessFolder = platform::DataFolder();
    platform::SetDataFolder(dir.path().string());
    ASSERT_TRUE(WriteWav((dir / "Select1.wav").string(), WavSpec{}, nullptr));
    ASSERT_TRUE(WriteWav((dir / "Push1.wav").string(), WavSpec{}, nullptr));
    ui.sound.LoadEffect(kHoverSound, "Select1.wav");
    ui.sound.LoadEffect(kClickSound, "Push1.wav");
    platform::SetDataFolder(harnessFolder);
    platform::NullSound& backend = ui.window.NullSoundBackend();
    ASSERT_EQ(backend.Calls().size(), 2u);
    // Loading made one backend call per effect, in loading order, so the handles tell the hover
    // sound from the click sound.
    const platform::WaveHandle hover = backend.Calls()[0].wave;
    const platform::WaveHandle click = backend.Calls()[1].wave;
    // The loading calls are dropped here so that what follows comes from the mouse actions alone.
    backend.ClearCalls();

    ui.Move(kOn, kY + 5);
    ui.Frame();
    ui.Down(kOn, kY + 5);
    ui.Up(kOn, kY + 5);
    std::vector<std::pair<platform::WaveHandle, bool>> played;
    for (const auto& call : backend.Calls())
        if (call.kind == platform::SoundCall::Kind::PlayWave) played.emplace_back(call.wave, call.loop);
    EXPECT_EQ(played, (std::vector<std::pair<platform::WaveHandle, bool>>{{hover, false}, {click, false}}));
}

TEST_F(ButtonFixture, DisabledAndLatchedPlainButtonsIgnoreThePointer)
{
    // The fixture's button is no toggle, so latching it makes it as deaf to the pointer as
    // disabling it.
    for (const int state : {CPushButton::kDisabled, CPushButton::kLatched}) {
        ui.buttons.SetState(kButton, state);
        ui.Frame();
        ui.Move(kOn, kY + 5);
        ui.Down(kOn, kY + 5);
        ui.Up(kOn, kY + 5);
        ui.Move(kOff, kOff);
        EXPECT_EQ(ui.buttons.GetState(kButton), state);
        EXPECT_TRUE(ui.TakeEvents().empty());
        EXPECT_EQ(ui.buttons.IsPressing(), 0);
    }
}

TEST_F(ButtonFixture, EnableForCountsDrawsInBothPasses)
{
    ui.buttons.EnableFor(kButton, 0, 40);
    // Every frame takes 2 from the count, one for each drawing pass. A count of 40 therefore lasts
    // 20 frames, and frame 21 shows the button at rest, with the counter at -1 for not running.
    for (int frame = 1; frame <= 20; ++frame) {
        ui.Frame();
        ASSERT_EQ(ui.PictureAt(kX + 1, kY + 1), kPicture + 3) << "frame " << frame;
        ASSERT_EQ(ui.buttons.IsEnabled(kButton), 0);
    }
    ui.Frame();
    EXPECT_EQ(ui.PictureAt(kX + 1, kY + 1), kPicture);
    EXPECT_EQ(ui.buttons.GetState(kButton), 0);
    EXPECT_EQ(ui.buttons.FindButton(kButton)->m_nEnableTicks, -1);
}

TEST_F(ButtonFixture, EnableStopsTheCountdown)
{
    ui.buttons.EnableFor(kButton, 0, 4);
    // Setting the state directly cancels the timer. Left running, the count of 4 would be used up
    // after two frames and the button would be enabled well within the five drawn.
    ui.buttons.Enable(kButton, 0);
    for (int frame = 0; frame < 5; ++frame) ui.Frame();
    EXPECT_EQ(ui.buttons.GetState(kButton), CPushButton::kDisabled);
}

struct TipRow {
    int x;
    const char* tip;
    int boxLeft;
    int boxWidth;
};
// A box is 6 pixels wide per byte plus 6, so nine characters take 60. At x 600 it would reach 659,
// so it is moved left to 580 and ends at 639, the last column; two characters take 18.
const TipRow kTipRows[] = {
    {600, "123456789", 580, 60},   // would end past x 639: moved in from the right edge
    {579, "123456789", 579, 60},   // ends at 638: stays
    {100, "ab", 100, 18},
};

void PrintTo(const TipRow& r, std::ostream* os) { *os << "x " << r.x; }

class TooltipPlacement : public testing::TestWithParam<TipRow> {};

TEST_P(TooltipPlacement, BoxAndTextAboveTheButton)
{
    const TipRow& row = GetParam();
    UiHarness ui;
    ui.AddPicture(kPicture, 30, 20);
    ui.buttons.AddButton(7, row.x, 200, kPicture, -1, -1, row.tip);
    ui.Frame();
    ui.Move(row.x + 2, 205);
    const int left = row.boxLeft;
    const int right = row.boxLeft + row.boxWidth - 1;
    const int top = 200 - 18;
    // The tooltip waits while the pointer rests on the button: ten draws show nothing and the
    // eleventh shows the box.
    for (int draw = 1; draw <= 10; ++draw) {
        ui.Frame();
        ASSERT_EQ(ui.At(left + 1, 200 - 10).depth, 0) << "draw " << draw;
    }
    ui.Frame();
    const std::uint16_t black = MakeColor565(0, 0, 0);
    const std::uint16_t paper = MakeColor565(255, 250, 240);
    struct Point {
        int x, y;
        bool tip;              // part of the tooltip (depth 65534), else the empty background
        std::uint16_t colour;
    };
    // Depth tells the tooltip from the background, and colour is compared for tooltip pixels
    // alone. The points pair pixels just inside and just outside each edge, so a box shifted or
    // resized by one pixel fails.
    const Point points[] = {
        {left, 200 - 10, true, black},          // side lines
        {right, 200 - 10, true, black},
        {left + 1, 200 - 10, true, paper},      // fill
        {right - 1, 200 - 10, true, paper},
        {left - 1, 200 - 10, false, 0},
        {right + 1, 200 - 10, false, 0},
        {left + 2, top, true, black},           // top and bottom lines, 4 pixels shorter than the box
        {right - 2, 200 - 1, true, black},
        {left + 1, top, false, 0},
        {right - 1, 200 - 1, false, 0},
        {left, top + 1, false, 0},              // cut corners, with a dot inside each
        {left + 1, top + 1, true, black},
        {right - 1, 200 - 2, true, black},
        {left + 1, top - 1, false, 0},
        {left + 4, 200 - 14, true, black},      // the first glyph's box: text at (left + 3, y - 15)
        {left + 3, 200 - 14, true, paper},
    };
    for (const Point& p : points) {
        const Spot spot = ui.At(p.x, p.y);
        EXPECT_EQ(spot.depth, p.tip ? 65534 : 0) << p.x << "," << p.y;
        if (p.tip) {
            EXPECT_EQ(spot.colour, p.colour) << p.x << "," << p.y;
        }
    }

    // Leaving the button hides the tooltip and sets its counter back to 0, so the next visit waits
    // the full delay again.
    ui.Move(400, 400);
    ui.Frame();
    EXPECT_EQ(ui.At(left + 1, 200 - 10).depth, 0);
    EXPECT_EQ(ui.buttons.FindButton(7)->m_nTipTicks, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, TooltipPlacement, testing::ValuesIn(kTipRows));

TEST(PushButton, LongTooltipIsCutOnAWholeCharacter)
{
    // The 126 letters and the two-byte character make 128 bytes, one too many. Cutting at 127
    // would leave half a character, so 126 remain, and the width of 762 is worked out from the cut
    // text.
    std::string tip(126, 'a');
    tip += "\xB0\xA1";   // a two-byte character across the 127-byte bound
    CPushButton b(1, 0, 0, 0, -1, -1, tip.c_str());
    EXPECT_EQ(std::string(b.m_szTip), std::string(126, 'a'));
    EXPECT_EQ(b.m_iTipWidth, 6 * 126 + 6);
    EXPECT_EQ(b.m_iTipHeight, 18);
}

TEST_F(ButtonFixture, MissingIdsAndDuplicates)
{
    // An unknown id reads as state 3 and not enabled, and enabling it does nothing. Adding an id
    // that already exists leaves the first button and its picture in place.
    EXPECT_EQ(ui.buttons.GetState(99), 3);
    EXPECT_EQ(ui.buttons.IsEnabled(99), 0);
    ui.buttons.Enable(99, 1);
    ui.buttons.AddButton(kButton, 0, 0, 5000, -1, -1, nullptr);
    EXPECT_EQ(ui.buttons.FindButton(kButton)->m_nPicture, kPicture);
}

TEST_F(ButtonFixture, RemovingTheHeldButtonForgetsIt)
{
    ui.Move(kOn, kY + 5);
    ui.Down(kOn, kY + 5);
    // The button goes while it is held, so the list must drop its pressed and hovered pointers
    // with it; the release and move that follow would otherwise use a deleted button.
    ui.buttons.RemoveButton(kButton);
    EXPECT_EQ(ui.buttons.IsPressing(), 0);
    ui.Frame();
    ui.Up(kOn, kY + 5);
    ui.Move(kOff, kOff);
    ui.buttons.AddButton(kButton, kX, kY, kPicture, -1, -1, nullptr);
    ui.Frame();
    ui.Move(kOn, kY + 5);
    ui.Down(kOn, kY + 5);
    // Emptying the whole list has to clear the same two pointers, again in the middle of a press.
    ui.buttons.ClearItems();
    EXPECT_EQ(ui.buttons.m_pHovered, nullptr);
    EXPECT_EQ(ui.buttons.m_pPressed, nullptr);
    EXPECT_TRUE(ui.TakeEvents().empty());
}

TEST_F(ButtonFixture, ClicksAreIgnoredUnderADialog)
{
    ui.AddPicture(2000, 200, 100);
    // The dialog's picture starts at (320, 240), away from the button, so the click is refused
    // because a dialog is open and not because it is covered. Esc then closes the dialog and the
    // same click gets through.
    ui.dialogs.NewDialog(320, 240, 2000, 3, nullptr, "x");
    ui.Frame();
    ui.Click(kOn, kY + 5);
    ui.Frame();
    EXPECT_TRUE(ui.TakeEvents().empty());
    EXPECT_EQ(ui.buttons.GetState(kButton), 2);   // hover still shows
    ui.Key(platform::VK_ESCAPE);
    ui.Click(kOn, kY + 5);
    EXPECT_EQ(ui.TakeEvents(), (std::vector<Event>{{1, kButton, 0}}));
}

}  // namespace
