/*
 * Checks three small input helpers: the queue through which widgets post events, the table of held
 * and newly pressed keys, and the mouse cursor. The queue and key table are driven by direct
 * calls, and the cursor is drawn into a graphics manager whose pixels are then read. Order matters
 * throughout, since queue contents, key state and the cursor's animation step carry over from one
 * call to the next.
 */
#include <gtest/gtest.h>

#include <set>

#include "client/widgets/cursor.h"
#include "tests/widgets/ui_harness.h"
#include "client/widgets/key_state.h"
#include "client/widgets/ui_event_queue.h"
#include "platform/window_messages.h"

namespace {

TEST(UiEventQueue, EventsComeOutInOrder)
{
    CUiEventQueue q;
    EXPECT_EQ(q.Peek(), nullptr);
    q.Post(1, 7, 0);
    q.Post(2, 3, 1);
    CUiEvent* e = q.Peek();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_nKind, 1);
    EXPECT_EQ(e->m_nId, 7);
    EXPECT_EQ(e->m_nValue, 0);
    // Peek leaves the event in place, so a second call returns the same pointer; the next event
    // comes up after Remove.
    EXPECT_EQ(q.Peek(), e);
    q.Remove(e);
    e = q.Peek();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_nKind, 2);
    EXPECT_EQ(e->m_nId, 3);
    EXPECT_EQ(e->m_nValue, 1);
    q.Remove(e);
    EXPECT_EQ(q.Peek(), nullptr);
    q.Remove(nullptr);
    q.Post(0x1000002, 0, 0);   // left queued: the queue frees it
}

TEST(KeyState, PressedOncePerPress)
{
    using platform::WM_KEYDOWN;
    using platform::WM_KEYUP;
    struct Row {
        std::uint32_t message;
        bool readerClears;   // a reader takes the press after this message
        int down, pressed;
    };
    const Row rows[] = {
        {WM_KEYDOWN, false, 1, 1},
        {WM_KEYDOWN, true, 1, 0},    // auto-repeat: the press is not set again
        {WM_KEYDOWN, false, 1, 0},
        {WM_KEYUP, false, 0, 0},
        {WM_KEYDOWN, false, 1, 1},   // a new press
        {platform::WM_CHAR, false, 1, 1},
    };
    // One table serves all rows, so each row starts from the state the previous one left. A press
    // is set when a key goes from up to down: once a reader has cleared it, further key-downs
    // leave it 0 until a key-up comes between.
    CKeyState keys;
    constexpr int kKey = 'A';
    for (const Row& r : rows) {
        keys.OnKeyMessage(r.message, kKey);
        if (r.readerClears) keys.m_aPressed[kKey] = 0;
        EXPECT_EQ(keys.m_aDown[kKey], r.down);
        EXPECT_EQ(keys.m_aPressed[kKey], r.pressed);
    }
    keys.OnKeyMessage(WM_KEYDOWN, 300);   // outside the table: ignored
    keys.Clear();
    EXPECT_EQ(keys.m_aDown[kKey], 0);
    EXPECT_EQ(keys.m_aPressed[kKey], 0);
}

TEST(KeyState, HeldSpaceIsRecordedOnAnyKeyMessage)
{
    bool spaceHeld = true;
    // The probe stands for the live keyboard state. Space is picked up from it although the
    // message is about another key.
    CKeyState keys([&](int vk) { return vk == platform::VK_SPACE && spaceHeld; });
    keys.OnKeyMessage(platform::WM_KEYUP, platform::VK_LEFT);
    EXPECT_EQ(keys.m_aDown[platform::VK_SPACE], 1);
    EXPECT_EQ(keys.m_aPressed[platform::VK_SPACE], 1);
    keys.m_aPressed[platform::VK_SPACE] = 0;
    keys.OnKeyMessage(platform::WM_KEYDOWN, platform::VK_LEFT);
    EXPECT_EQ(keys.m_aPressed[platform::VK_SPACE], 0);   // already down: nothing new
    spaceHeld = false;
    keys.OnKeyMessage(platform::WM_KEYUP, platform::VK_SPACE);
    EXPECT_EQ(keys.m_aDown[platform::VK_SPACE], 0);
}

TEST(Cursor, AnimatesThroughSixPicturesAndDrawsOnTop)
{
    CGraphicsManager g(nullptr, nullptr, 640, 480);
    for (int id = 0; id < 16; ++id) widgettest::AddTestPicture(g, id, 16, 16);
    CCursor cursor;
    cursor.SetPos(30, 40);
    int x = 0, y = 0;
    cursor.GetPos(&x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    // Each Draw advances one picture, so the seventh frame is back at 10.
    const int expected[] = {10, 11, 12, 13, 14, 15, 10};
    for (const int id : expected) {
        g.BeginFrame(0);
        // A box over the whole screen at depth 65534 lies one below the cursor's 65535, so the
        // cursor must win on depth rather than by being drawn on an empty background.
        g.FillBox(0, 0, 640, 480, 0x0001, 65534, nullptr);
        cursor.Draw(&g);
        EXPECT_EQ(widgettest::PictureAt(g, 31, 41), id);
        EXPECT_EQ(widgettest::SpotAt(g, 31, 41).depth, 65535);
        EXPECT_EQ(widgettest::PictureAt(g, 30, 41), -1);
    }
    cursor.m_nShape = kCursorLink;
    g.BeginFrame(0);
    cursor.Draw(&g);
    EXPECT_EQ(widgettest::PictureAt(g, 31, 41), 9);
}

}  // namespace
