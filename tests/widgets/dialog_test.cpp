/*
 * Drives message dialogs mostly through the harness: NewDialog puts a dialog in front, OnTimer
 * runs its countdown, and the mouse and Esc key act on the list. Results are read from the list
 * itself or, after Frame, from the picture, colour and depth at a pixel, because a change of order
 * shows on screen once a new frame is drawn. The buffer test builds dialogs directly, without a
 * list.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/widgets/ui_harness.h"

namespace {

using widgettest::UiHarness;

TEST(MsgDialog, CountdownRemovesTheDialogAtTheTickAfterZero)
{
    struct Row {
        int countdown;
        int goneAtTick;   // 0: never within the ticks tried
    };
    // A countdown of n, from 0 up, lasts n ticks and the dialog goes at tick n + 1: with 3 it is
    // still open after tick 3 and gone after tick 4. The negative countdown keeps it open through
    // all ten ticks.
    for (const Row row : {Row{3, 4}, Row{0, 1}, Row{-1, 0}}) {
        SCOPED_TRACE(row.countdown);
        UiHarness ui;
        ui.dialogs.NewDialog(320, 240, 2000, row.countdown, nullptr, nullptr);
        for (int tick = 1; tick <= 10; ++tick) {
            ui.dialogs.OnTimer();
            const bool gone = row.goneAtTick != 0 && tick >= row.goneAtTick;
            ASSERT_EQ(ui.dialogs.IsOpen(), gone ? 0 : 1) << "tick " << tick;
        }
    }
}

TEST(MsgDialog, NewestIsOnTopAndEscClosesIt)
{
    UiHarness ui;
    CMsgDialog* first = ui.dialogs.NewDialog(100, 100, 2000, -1, nullptr, "first");
    CMsgDialog* second = ui.dialogs.NewDialog(200, 200, 2001, -1, nullptr, "second");
    EXPECT_EQ(ui.dialogs.Top(), second);
    ui.dialogs.PushFront(first);
    EXPECT_EQ(ui.dialogs.Top(), first);
    ui.Key(platform::VK_ESCAPE);
    EXPECT_EQ(ui.dialogs.Top(), second);
    ui.dialogs.CloseTop();
    EXPECT_EQ(ui.dialogs.IsOpen(), 0);
    ui.dialogs.CloseTop();   // nothing left: nothing happens
}

TEST(MsgDialog, DrawsPictureAndText)
{
    UiHarness ui;
    ui.AddPicture(2000, 240, 100);
    CMsgDialog* d = ui.dialogs.NewDialog(320, 240, 2000, 3, "title", "Line&&two");
    ui.Frame();
    EXPECT_EQ(ui.PictureAt(320, 240), 2000);
    EXPECT_EQ(ui.At(320, 240).owner, d);
    EXPECT_EQ(ui.At(320, 240).depth, 65534);
    EXPECT_EQ(ui.PictureAt(319, 240), -1);
    // The text at (x - 118, y - 37); "&&" starts a second line 14 lower.
    EXPECT_EQ(ui.At(320 - 118 + 1, 240 - 37 + 1).colour, 0x00FF);
    EXPECT_EQ(ui.At(320 - 118 + 1, 240 - 37 + 14 + 1).colour, 0x00FF);
    // The first column of the glyph is empty, and x 202 lies left of the picture, which starts at
    // 320, so the background's depth 0 shows here.
    EXPECT_EQ(ui.At(320 - 118, 240 - 37 + 1).depth, 0);
}

TEST(MsgDialog, TheTopDialogCoversTheOthers)
{
    UiHarness ui;
    ui.AddPicture(2000, 100, 50);
    ui.AddPicture(2001, 100, 50);
    CMsgDialog* first = ui.dialogs.NewDialog(300, 200, 2000, -1, nullptr, nullptr);
    ui.dialogs.NewDialog(300, 200, 2001, -1, nullptr, nullptr);
    ui.Frame();
    // Both pictures cover this pixel, so the one found here tells which dialog is in front.
    EXPECT_EQ(ui.PictureAt(310, 210), 2001);
    ui.dialogs.PushFront(first);
    ui.Frame();
    EXPECT_EQ(ui.PictureAt(310, 210), 2000);
    ui.dialogs.CloseTop();
    ui.Frame();
    EXPECT_EQ(ui.PictureAt(310, 210), 2001);
}

TEST(MsgDialog, TextsFromOutsideAreCutToTheBuffer)
{
    std::string text(126, 'x');
    text += "\xC4\xE3";   // a two-byte character that does not fit in 127 bytes
    text += std::string(300, 'y');
    CMsgDialog d(0, 0, 0, -1, text.c_str(), text.c_str());
    EXPECT_EQ(std::string(d.m_szText), std::string(126, 'x'));
    EXPECT_EQ(std::string(d.m_szTitle), std::string(126, 'x'));
    CMsgDialog empty(0, 0, 0, -1, nullptr, nullptr);
    EXPECT_EQ(empty.m_szText[0], '\0');
}

TEST(MsgDialog, DragMovesTheTakenDialogOnly)
{
    UiHarness ui;
    CMsgDialog* d = ui.dialogs.NewDialog(100, 100, 2000, 1, nullptr, nullptr);
    ui.Move(10, 10);
    EXPECT_EQ(d->m_iX, 100);
    // The drag is measured from the point given here: moving to (15, 30) is 5 right and 20 down,
    // which takes the dialog from (100, 100) to (105, 120).
    ui.dialogs.TakeUp(d, 10, 10);
    ui.Move(15, 30);
    EXPECT_EQ(d->m_iX, 105);
    EXPECT_EQ(d->m_iY, 120);
    ui.dialogs.OnTimer();
    ui.dialogs.OnTimer();   // the countdown ran out: the dialog is gone and no longer dragged
    EXPECT_EQ(ui.dialogs.m_pDragged, nullptr);
    ui.Move(50, 50);
}

}  // namespace
