// The item shop (screen 3): 36 items in four ring columns, bought into and sold from the four item slots
// the player carries into battles. Money and slots change locally; the net money change and the final
// slots go to the server when the player leaves, back to the room or the waiting room he came from.
#pragma once

#include <cstdint>
#include <memory>

#include "client/app/game_mode.h"
#include "client/screens/visit_clock.h"

class GShopMode : public GMode {
public:
    static constexpr int kLeaveButton = 1;
    static constexpr int kBuyButton = 2;
    static constexpr int kSellButton = 3;
    static constexpr int kForwardButtons = 4;   // 4..7: column 0..3 one entry on
    static constexpr int kBackButtons = 8;      // 8..11: column 0..3 one entry back
    static constexpr int kLastLeaveGroupButton = 7;

    static constexpr int kDescriptionRows = 20;
    static constexpr int kDescriptionRowBytes = 30;
    static constexpr int kWrapColumns = 12;
    static constexpr int kWrapColumnsJapanese = 13;
    static constexpr int kLanguageJapanese = 2;

    // The screen timer: a visit from the waiting room holds it here; a visit from the room counts the
    // value carried from earlier visits down, for at most kRoomVisitSeconds of wall-clock time.
    static constexpr int kWaitingRoomTimer = 100;
    static constexpr int kRoomVisitSeconds = 60;
    static constexpr int kCloseBelowTimer = -200;
    static constexpr int kMaxMoneyChange = 100000;

    static constexpr int kDialogSlotsFull = 380;
    static constexpr int kDialogNoMoney = 381;
    static constexpr int kDialogRefused = 382;
    static constexpr int kDialogSeconds = 3;
    static constexpr int kOwnSlots = 4;

    void SetGameMode() override;
    void EndGameMode() override;
    void ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body) override;
    void OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
    void Update() override;
    void Draw() override;

    void ClearItemText();
    // Lays out the first `shown` bytes of description `index` (cut at the text's end and on a whole
    // character) in rows of m_szItemText: a row ends once it holds 12 bytes (13 in Japanese), so a
    // two-byte character that starts at column 11 makes a row of 13 bytes. Rows past the buffer are
    // left out.
    void WrapItemText(int index, int shown);

    int m_iShopItem = -1;                 // item index 0..35 selected in the grid, -1 none
    int m_iOwnSlot = -1;                  // own slot 0..3 selected for selling, -1 none
    int m_iStartMoney = 0;
    std::unique_ptr<int> m_piPrice;       // price of the selection, -1 none
    char m_szItemText[kDescriptionRows][kDescriptionRowBytes] = {};
    int m_iTextTicks = 0;
    int m_iClockStart = 0;                // seconds of the visit clock at entry and at the last tick
    int m_iClockLast = 0;
    std::unique_ptr<std::int32_t> m_bypOldMoney;   // the base of the money change sent on leaving
    int m_bLeavingShop = 0;
    // The error screen was asked for once this visit (asking again every tick would restart its fade).
    int m_bErrorEntered = 0;

private:
    int Price() const { return m_piPrice ? *m_piPrice : -1; }
    void SetPrice(int price);
    bool MoneyChangeTooLarge() const;
    void EnterMoneyError();
    void SendLeave();
    void OnLeaveRefused();
    void HandleEvent(int id);
    void Buy();
    void Sell();
    void SelectItem(int item);
    void SelectOwnSlot(int slot);
    void ClearSelection();
    // The item index of the grid cell under (x, y), -1 none.
    int GridItemAt(int x, int y) const;
    // The own slot whose box is under (x, y), -1 none.
    static int OwnSlotAt(int x, int y);
    // The description shown now: the grid selection, else the item of the selected own slot, else the
    // greeting.
    int ShownDescription() const;
    void DrawDescription() const;

    CVisitClock m_Clock;
};
