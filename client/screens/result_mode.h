// The result screen (screen 7): the winning team, every player of the battle, the winners' prize with
// its bars and an event gift. The player leaves with button 1 or Enter (and the screen clicks it itself
// every 300 ticks); the server's answer leads back to the room or to the waiting room.
#pragma once

#include <cstdint>
#include <memory>

#include "client/app/game_mode.h"
#include "client/screens/visit_clock.h"

// The prize bars of a winner's row: `count` bars, `step` pixels apart.
struct PrizeBars {
    int count = 0;
    int step = 0;
};

class GResultMode : public GMode {
public:
    static constexpr int kLeaveButton = 1;
    static constexpr int kLeaveTimerTicks = 400;
    static constexpr int kLeaveSeconds = 30;
    static constexpr int kCloseBelowTimer = -200;
    static constexpr int kAutoLeaveTicks = 300;
    static constexpr int kReadyReminderTicks = 600;
    static constexpr int kShopTimerTicks = 1200;

    static constexpr int kPrizePerBar = 5000;
    static constexpr int kBarSpan = 200;
    static constexpr int kMaxBarStep = 36;
    // The largest prize the record holds gives this many bars; a larger count would only pile bars up.
    static constexpr int kMaxBars = kBarSpan;
    static constexpr int kGiftRowAbove = 1100;

    void SetGameMode() override;
    void EndGameMode() override;
    void ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body) override;
    void OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
    void Update() override;
    void Draw() override;

    // n = prize / 5000 bars (at most kMaxBars), 200 / n pixels apart when that is 36 or less, else 36.
    static PrizeBars PrizeBarsOf(int prize);
    // The picture of a gift value: 1077, 1076, 1078, 1053, 1069 for 1130 to 1134; -1 for any other.
    static int GiftPicture(int giftValue);

    std::unique_ptr<int> m_piLeaveTimer;   // ticks button 1 stays usable
    int m_iClockStart = 0;                 // seconds of the visit clock at entry and at the last tick
    int m_iClockLast = 0;
    int m_iAutoLeaveTicks = 0;             // ticks since entry or since the last automatic click
    int m_iGiftPicture = -1;
    int m_iGiftRow = -1;
    int m_bConnectionClosed = 0;

private:
    int LeaveTimer() const { return m_piLeaveTimer ? *m_piLeaveTimer : 0; }
    void DrawRow(int slot, int y);
    void DrawGift();

    CVisitClock m_Clock;
};
