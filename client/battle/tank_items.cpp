// The tank's numbers, shield, item pick-ups and turn delay.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "client/base/text_bytes.h"
#include "client/battle/battle.h"
#include "client/battle/tank.h"
#include "client/data/game_data.h"
#include "client/net/body_writer.h"
#include "client/net/message_ids.h"
#include "client/server_data/server_data.h"
#include "client/variant/build_profile.h"
#include "client/variant/event_item_prize.h"

namespace {

constexpr int kMoneyNumber = 600;        // numbers from here on are money and never accumulate
constexpr int kItemSlots = 4;
constexpr int kShopItems = 100;          // items 0..99 go into the item slots
constexpr int kFirstEventItem = 100;
constexpr int kLastEventItem = 109;
constexpr int kFirstGiftItem = 130;
constexpr int kLastGiftItem = 132;
constexpr int kMaxEventItems = 4;
constexpr int kGiftValueBase = 1000;     // the result screen reads the gift as 1000 + item
constexpr int kGiftKinds[] = {1, 0, 2};  // gift animation of items 130, 131, 132
constexpr std::size_t kNameChars = 13;

// Delay constants of the game data.
constexpr int kDelayPerStep = 6;         // c6: per 20 ticks of the turn and per position message
constexpr int kDelayWeapon1 = 7;
constexpr int kDelayWeapon2 = 8;
constexpr int kDelayItem = 9;
constexpr int kDelayBase = 11;
constexpr int kTurnTicks = 401;
constexpr int kTicksPerDelayStep = 20;

// Callers add in 64 bits and narrow here, so an extreme sum stops at the int limit instead of
// wrapping to the other sign.
int ClampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void CTank::ShowDamage(int amount, int accumulate)
{
    // Zero counts as positive here. With accumulate, 30 after 50 shows 80, while -30 after 50
    // replaces it.
    const bool sameSign = (amount < 0) == (m_iDamageShown < 0);
    if (accumulate && amount < kMoneyNumber && m_iDamageShown < kMoneyNumber && sameSign)
        m_iDamageShown = ClampToInt(static_cast<long long>(m_iDamageShown) + amount);
    else
        m_iDamageShown = amount;
    m_iDamageRise = 1;
    // A new number ends the shield flash, so a caller that wants both has to call MarkShielded
    // after this.
    m_bShieldFlash = 0;
}

// The first call uses up all remaining shield turns; a further call does nothing until the tank
// has shield turns again.
void CTank::MarkShielded()
{
    if (!m_iShieldTurns) return;
    m_bShielded = 1;
    m_bShieldFlash = 1;
    m_iShieldFlashCount = 0;
    m_iShieldTurns = 0;
}

// The item must be 130 to 132, since it indexes kGiftKinds unchecked; GetItem tests this first.
// The battle holds a single gift, so a later one replaces it. Item 131 gives value 1131 and
// animation 0.
void CTank::StartGift(int item)
{
    m_Battle.m_iGiftItem = Slot();
    m_Battle.m_iGiftValue = kGiftValueBase + item;
    CopyCText(m_Battle.m_szGiftName, kNameChars, m_szName);
    m_iGiftAnim = kGiftKinds[item - kFirstGiftItem];
    m_iGiftFrame = 0;
}

void CTank::GetItem(int item)
{
    const bool gift = item >= kFirstGiftItem && item <= kLastGiftItem;
    // For another client's tank only the gift is shown here. Slots, money and messages belong to
    // the client that owns the tank.
    if (this != m_Battle.m_pMyTank) {
        if (gift) StartGift(item);
        return;
    }
    CServerData& data = m_Battle.ServerData();
    std::uint8_t body[4];
    CBodyWriter writer(body, sizeof body);
    if (item >= 0 && item < kShopItems) {
        // A slot holds the item plus 1 because 0 marks it empty; otherwise item 0 would look like
        // a free slot. The first free one is taken.
        int* const slot = std::find(data.m_aiItemSlot, data.m_aiItemSlot + kItemSlots, 0);
        if (slot != data.m_aiItemSlot + kItemSlots) {
            *slot = item + 1;
            writer.PutU8(static_cast<std::uint8_t>(item + 1));
            m_Battle.Send(C_PLAY_ITEM, {writer.Data(), writer.Size()}, 1);
        } else {
            // Every slot is full: the item is sold at its price.
            const int price = m_Battle.GameData().GetItemPrice(item);
            data.SetMoney(ClampToInt(static_cast<long long>(data.GetMoney()) + price));
            ShowDamage(price, 0);
            writer.PutU32(static_cast<std::uint32_t>(price));
            m_Battle.Send(C_PLAY_GOLD, {writer.Data(), writer.Size()}, 1);
        }
    } else if (item >= kFirstEventItem && item <= kLastEventItem) {
        if (Profile().eventItemPrizes) {
            // A prize of 0 shows no number, but the message still goes out.
            if (const int prize = EventItemPrize(item)) ShowDamage(prize, 0);
            writer.PutU8(static_cast<std::uint8_t>(item - kFirstEventItem));
            m_Battle.Send(C_PLAY_EVENTITEM, {writer.Data(), writer.Size()}, 1);
        } else {
            // Only the counter that DrawEffects shows changes here, and it stops at four.
            m_iChinese_event = std::min(m_iChinese_event + 1, kMaxEventItems);
        }
    } else if (gift) {
        StartGift(item);
        // Gifts share the event items' message and base, so they arrive as 30 to 32, apart from
        // the event items' 0 to 9.
        writer.PutU8(static_cast<std::uint8_t>(item - kFirstEventItem));
        m_Battle.Send(C_PLAY_EVENTITEM, {writer.Data(), writer.Size()}, 1);
    }
    // The position goes out after every pick-up by the own tank, even for an item number that
    // matched no branch.
    SendPosition(m_iY);
}

// The result depends on the turn timer, so call this before the timer is reset. Only full 20-tick
// steps count: with the timer at 201, (401 - 201) / 20 gives 10 steps, and three position messages
// make it 13 times c6.
int CTank::ComputeDelay()
{
    const std::int32_t* c = m_Battle.GameData().m_aiGameDat;
    const long long perStep = c[kDelayPerStep];
    long long delay = static_cast<long long>(c[kDelayBase]) + m_iTypeDelay +
                      (kTurnTicks - static_cast<long long>(m_iTurnTimer)) / kTicksPerDelayStep * perStep +
                      m_iMoveRelays * perStep;
    // Only a tank that fired pays for its weapon. The item cost is added once, however many items
    // were used, because m_bItemUsed is only a flag.
    if (m_bFired) delay += m_bFirstWeapon ? c[kDelayWeapon1] : c[kDelayWeapon2];
    if (m_bItemUsed) delay += c[kDelayItem];
    const int result = ClampToInt(delay);
    if (this == m_Battle.m_pMyTank) m_Battle.m_pHud->m_iShownDelay = result;
    return result;
}
