// The room's frame: the eight player rows, the caret of the chat line, the settings, the own tank's
// statistics, the room line, the countdown prompts and the boss markers. Every value of the room record
// that picks a table entry or a picture is bounded here: the second program keeps them as they arrive.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/app/game_app.h"
#include "client/base/colours.h"
#include "client/base/text_field.h"
#include "client/screens/digit_pictures.h"
#include "client/screens/room_rules.h"
#include "client/screens/room_screen.h"
#include "client/screens/room_texts.h"
#include "client/widgets/widget_ids.h"
#include "platform/window.h"

namespace {

constexpr std::uint16_t kDepthOverlay = kDepthTop;
// The click areas in room_input.cpp have their own row tops and their own pitch of 29, so moving
// the rows here needs the same change there.
constexpr int kRowTop = 93, kRowPitch = 29;

// Pictures of the room's sheet (loaded from 1000) and the shared marks and grades.
constexpr int kBackgroundPicture = 1000;
constexpr int kCaretPicture = 1001;
constexpr int kSlotTankPicture = 1147;      // + tank value
constexpr int kMasterPicture = 1193;
constexpr int kNotReadyPicture = 1194;
constexpr int kReadyPicture = 1195;
constexpr int kMarkPictures = 200;          // + mark
constexpr int kGradePictures = 100;         // + grade
constexpr int kTeamPicture = 1106;          // + team
constexpr int kPrizeDigitPictures = 1079;   // + character code
constexpr int kOwnTankPicture = 1114;       // + tank value
constexpr int kIconPicture = 1188;          // + icon 0..3
// Limits 4, 6 and 8 give pictures 1162, 1163 and 1164, right before the item pictures.
constexpr int kLimitPicture = 1162;         // + (limit - 4) / 2
constexpr int kItemsOnPicture = 1165, kItemsOffPicture = 1166;
constexpr int kPasswordPicture = 1167, kNoPasswordPicture = 1168;
constexpr int kPromptPicture = 1169;        // + (value / 5) mod 2
constexpr int kPromptSound = 21;
// Each team has four pictures in a row, counted downwards from its last: team 0 uses 1208 to 1205,
// team 1 uses 1212 to 1209.
constexpr int kBossMarkerPicture = 1208;    // + 4 x team - (frame / 4) mod 4
constexpr int kBossTeamPicture = 1196;      // + own team
constexpr int kMaxPlayerLimit = 8;
constexpr int kIcons = 4;

const std::uint16_t kWhite = MakeColor565(255, 255, 255);
const std::uint16_t kBlack = MakeColor565(0, 0, 0);
const std::uint16_t kNoTeamName = MakeColor565(50, 50, 50);
const std::uint16_t kTypingColour = MakeColor565(160, 174, 174);
const std::uint16_t kListedNameColour = MakeColor565(217, 255, 134);
const std::uint16_t kShopColour = MakeColor565(255, 255, 0);
const std::uint16_t kGameColour = MakeColor565(255, 0, 0);
const std::uint16_t kResultColour = MakeColor565(0, 0, 255);
const std::uint16_t kBarTopColour = MakeColor565(252, 74, 60);
const std::uint16_t kBarColour = MakeColor565(174, 29, 0);

constexpr std::uint8_t kStatusShop = 13, kStatusRoom = 14, kStatusGame = 15, kStatusResult = 16;
// Entries of the built-in name list whose lines are shown in their own colour.
constexpr int kListedLineNames[] = {5, 6, 7};
constexpr char kEventPrefix[] = "<EVENT>";
constexpr std::size_t kEventPrefixBytes = sizeof kEventPrefix - 1;
constexpr std::size_t kEventLineMinBytes = 9;   // a line longer than 8 bytes loses the prefix

CGraphicsManager& Graphics() { return *g_pApp->m_pGraphics; }

int RowY(int slot) { return kRowTop + kRowPitch * slot; }

void Picture(int id, int x, int y, std::uint16_t depth = 0) { Graphics().DrawPicture(id, x, y, depth, 0, nullptr); }

// Takes a length because callers pass fixed-size fields that may lack a terminating zero. Empty
// text is dropped here, so callers need no test of their own.
void Text(int x, int y, const char* text, std::size_t length, std::uint16_t colour)
{
    if (length > 0) Graphics().DrawText(x, y, text, colour, 0, nullptr, static_cast<int>(length));
}

// Text centred on x (6 pixels a byte).
void CentredText(int x, int y, std::string_view text, std::uint16_t colour)
{
    // Half of 6 pixels a byte is 3, so four bytes centred on 515 start at 503.
    Text(x - 3 * static_cast<int>(text.size()), y, text.data(), text.size(), colour);
}

bool IsListedLineName(const char* name)
{
    // IsListedName answers 0 for a match, like a string compare, so the result must not be used as
    // a plain truth value.
    for (const int n : kListedLineNames)
        if (IsListedName(name, n) == 0) return true;
    return false;
}

}  // namespace

// The own line loses its event prefix before the rows are drawn, because DrawStatusColumn shows
// the same buffer. Without an own slot the rows, settings and room line still appear, while the
// caret and the team mates' boss marks are left out.
void GChatMode::Draw()
{
    CGameApp& app = *g_pApp;
    if (!app.m_bActive) return;
    CServerData& data = *app.m_pServerData;
    const int own = OwnSlot(data);

    Graphics().BeginFrame(0);
    Picture(kBackgroundPicture, 0, 0);

    if (own >= 0) {
        char* line = m_aszSlotLine[own];
        const std::size_t length = FieldLength(line, kSlotLineBytes);
        if (length >= kEventLineMinBytes && std::memcmp(line, kEventPrefix, kEventPrefixBytes) == 0) {
            // Source and target overlap, hence memmove. "<EVENT>hello" has 12 bytes: the last 5
            // move to the front and everything from byte 5 to the end of the buffer is cleared.
            // The stored line itself changes, so the work is not repeated in the next frame.
            std::memmove(line, line + kEventPrefixBytes, length - kEventPrefixBytes);
            std::memset(line + length - kEventPrefixBytes, 0, kSlotLineBytes - (length - kEventPrefixBytes));
        }
    }
    for (int s = 0; s < kSlots; ++s)
        if (data.m_abySlotStatus[s]) DrawSlot(data, s, own);

    DrawCaret(own);
    DrawSettings(data);
    DrawOwnTank();
    DrawRoomLine(data);
    DrawPrompts(data);
    DrawBossMarkers(data, own);
}

void GChatMode::DrawSlot(const CServerData& data, int slot, int ownSlot)
{
    const int y = RowY(slot);
    const int tank = data.m_abyTankType[slot];
    if (tank < kTankValues) Picture(kSlotTankPicture + tank, 10, y);

    // The master's picture takes precedence over the ready state. A player who is not ready gets a
    // blinking picture, shown in the first half of each blink period of m_iTick.
    if (slot == data.m_iMasterSlot)
        Picture(kMasterPicture, 38, y - 2);
    else if (data.m_abyReady[slot])
        Picture(kReadyPicture, 44, y);
    else if (m_iTick % kCaretBlinkTicks < kCaretBlinkTicks / 2)
        Picture(kNotReadyPicture, 44, y);

    const int markY = y + 6;
    if (data.m_abyMedal[slot]) {
        Picture(kMarkPictures + data.m_abyMedal[slot], 60, markY);
        Picture(kGradePictures + data.m_abyGrade[slot], 72, markY);
    } else {
        Picture(kGradePictures + data.m_abyGrade[slot], 66, markY);
    }

    const char* guild = data.m_aszGuild[slot];
    // A guild field that is empty or begins with a blank counts as no guild, the same rule the
    // click handling in room_input.cpp uses to choose between guild and player name.
    const bool hasGuild = guild[0] != '\0' && guild[0] != ' ';
    if (hasGuild) {
        const std::size_t length = FieldLength(guild, kNameBufferSize);
        // Nine black copies, shifted by up to one pixel each way, form an outline; the coloured
        // text must come last to lie on top of them.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) Text(88 + dx, y + dy, guild, length, kBlack);
        Text(88, y, guild, length, GuildColour(data.m_abyGuildColour[slot]));
    }

    // The guild takes the upper line of the row and pushes the name down to y + 11; a name alone
    // sits at y + 6.
    const int nameY = y + (hasGuild ? 11 : 6);
    const char* name = data.m_aszName[slot];
    const std::size_t nameLength = FieldLength(name, kWireNameSize);
    const int team = data.m_abyTeam[slot];
    Text(89, nameY, name, nameLength, kBlack);
    // A team value outside the table is taken as no team: the name turns dark grey and the team
    // picture further down is skipped.
    Text(88, nameY, name, nameLength, team < kRoomTeams ? TeamColour(team) : kNoTeamName);

    DrawStatusColumn(data, slot, ownSlot, y);

    if (team < kRoomTeams) Picture(kTeamPicture + team, 167 + 58 * team, y + 14);

    DrawDigitPictures(Graphics(), m_aiPrizeShown[slot], 8, kPrizeDigitPictures, 559, 8, y + 6, 0);
}

// Fills the column beside the name. The own row shows the text being typed, or the last stored
// line when nothing is typed; other rows show a status text, or their line while that player is in
// the room.
void GChatMode::DrawStatusColumn(const CServerData& data, int slot, int ownSlot, int y)
{
    constexpr int x = 168;
    const char* line = m_aszSlotLine[slot];
    const std::size_t lineLength = FieldLength(line, kSlotLineBytes);
    if (slot == ownSlot) {
        // While the title is being edited the own row stays empty here, and DrawCaret stops on the
        // same flag.
        if (m_bTitleEditOpen) return;
        char typed[CEditHost::kTextBuffer] = {};
        if (const std::size_t n = g_pApp->m_pEdit->GetText(typed, sizeof typed); n > 0) {
            Text(x, y, typed, n, kTypingColour);
            return;
        }
        // The own line uses the colour stored with it, which sets notices apart from chat. Lines
        // in the other rows are white and ignore the stored colour; a listed name overrides both.
        Text(x, y, line, lineLength, IsListedLineName(data.m_szMyName) ? kListedNameColour : m_awSlotLineColour[slot]);
        return;
    }
    switch (data.m_abySlotStatus[slot]) {
    case kStatusShop: Text(x, y, kRoomStatusShop, std::strlen(kRoomStatusShop), kShopColour); break;
    case kStatusRoom:
        Text(x, y, line, lineLength, IsListedLineName(data.m_aszName[slot]) ? kListedNameColour : kWhite);
        break;
    case kStatusGame: Text(x, y, kRoomStatusGame, std::strlen(kRoomStatusGame), kGameColour); break;
    case kStatusResult: Text(x, y, kRoomStatusResult, std::strlen(kRoomStatusResult), kResultColour); break;
    default: break;
    }
}

void GChatMode::DrawCaret(int ownSlot)
{
    // The caret blinks on its own counter and not on m_iTick: key presses and typed characters set
    // it to 0, so the caret is visible right after typing.
    if (ownSlot < 0 || m_iCaretBlink >= kCaretBlinkTicks / 2 || m_bTitleEditOpen) return;
    CEditHost& edit = *g_pApp->m_pEdit;
    int caret = edit.GetCaret();
    if (caret < 0 || caret > 0xFFFF) caret = 0;
    // The start of 168 and the 6 pixels a byte must agree with the text in DrawStatusColumn; caret
    // position 5 lands at 198.
    const int x = 168 + 6 * caret, y = RowY(ownSlot);
    Picture(kCaretPicture, x, y);
    // The desktop's composition window follows the hidden line to the caret.
    edit.MoveWindow(x, y, 640, 20);
}

void GChatMode::DrawSettings(const CServerData& data)
{
    CentredText(515, 330, SettingName(GameModeNames(), m_iModeSel), kWhite);
    CentredText(445, 71, SettingName(GameSpeedNames(), m_iSpeedSel), kWhite);
    CentredText(569, 71, SettingName(TeamDamageNames(), m_iDamageSel), kWhite);
    // Only a map the list holds has a name here.
    const int map = data.m_iMapIndex;
    if (map >= 0 && map < MapCount()) CentredText(515, 354, g_pApp->m_pGameData->StageName(map), kWhite);
}

void GChatMode::DrawOwnTank()
{
    const int tank = OwnTank();
    if (tank >= 0 && tank < kTankValues) Picture(kOwnTankPicture + tank, 392, 376);
    for (int k = 0; k < kStatBars; ++k) {
        const int y = 389 + 8 * k;
        // A bar can be negative (the aim range of an odd row): it is then empty.
        const int length = std::clamp(m_aiStatBar[k], 0, platform::kFrameWidth);
        if (length == 0) continue;
        Graphics().DrawHLine(530, y - 1, length, kBarTopColour, 0, nullptr);
        Graphics().DrawHLine(530, y, length, kBarColour, 0, nullptr);
    }
    // The highest of the four bits belongs to the first icon. A mask of 5 shows icons 1 and 3,
    // pictures 1189 and 1191, at x 552 and 576; icons that are off leave their place empty.
    for (int k = 0; k < kIcons; ++k)
        if (m_iStatIcons & (8 >> k)) Picture(kIconPicture + k, 540 + 12 * k, 437);
}

void GChatMode::DrawRoomLine(const CServerData& data)
{
    char number[16];
    // Room numbers are stored from 0 and shown from 1. The buffer has room for any int, so n is
    // always the full length of the text.
    const int n = std::snprintf(number, sizeof number, "%3d", data.m_wRoomNumber + 1);
    Text(14, 71, number, static_cast<std::size_t>(n), kWhite);
    Text(44, 71, data.m_szRoomTitleIn, FieldLength(data.m_szRoomTitleIn, sizeof data.m_szRoomTitleIn), kWhite);
    // The division drops the remainder, so a limit of 5 shows the same picture as 4. A limit above
    // 8 has no picture and draws nothing.
    if (data.m_byMaxPlayers <= kMaxPlayerLimit) Picture(kLimitPicture + (data.m_byMaxPlayers - 4) / 2, 315, 68);
    Picture(data.m_byRoomOption == 0 ? kItemsOffPicture : kItemsOnPicture, 335, 68);
    Picture(data.m_szRoomPassword[0] ? kPasswordPicture : kNoPasswordPicture, 355, 68);
    // The password is shown masked: one star a byte.
    char stars[kNameBufferSize] = {};
    const std::size_t length = FieldLength(data.m_szRoomPassword, kNameBufferSize);
    std::fill_n(stars, std::min(length, kWireNameSize), '*');
    Text(210, 71, stars, std::strlen(stars), kWhite);
}

void GChatMode::DrawPrompts(const CServerData& data)
{
    CGameApp& app = *g_pApp;
    int value = 0;
    // A player who is neither master nor ready sees the ready reminder; the master sees his
    // countdown only while the start button is enabled. In other cases the value stays 0 and no
    // prompt appears.
    if (!data.m_bIAmMaster && !data.m_bMyReady)
        value = app.m_iReadyReminder;
    else if (data.m_bIAmMaster && app.m_pButtons->IsEnabled(kStartButton))
        value = app.m_iMasterCountdown;
    // Both prompts run in the last ticks before their countdown fires, never after it.
    if (value <= 0 || value >= kPromptTicks) return;
    // The sound comes at multiples of 10, while the picture changes every 5: a value of 20 plays
    // the sound and shows 1169, 19 to 15 show 1170, and 14 to 10 show 1169 again.
    if (value % 10 == 0) app.m_pSound->PlayEffect(kPromptSound, 0);
    Picture(kPromptPicture + (value / 5) % 2, 100, 400, kDepthOverlay);
}

void GChatMode::DrawBossMarkers(const CServerData& data, int ownSlot)
{
    const CBattleSettings& settings = g_pApp->m_Settings;
    if (settings.m_iGameMode != kBossMode) return;
    ++m_iBossFrame;
    const int mask = settings.m_iBossMask;
    // The phase moves on every fourth drawn frame and runs through 0 to 3. At frame 9 it is 2, so
    // a boss of team 1 gets picture 1208 + 4 - 2 = 1210.
    const int phase = (m_iBossFrame / 4) % 4;
    for (int s = 0; s < kSlots; ++s) {
        const int team = data.m_abyTeam[s];
        // Bit s of the mask makes slot s a boss. The team is bounded before it picks a picture, so
        // a boss without a valid team gets no marker.
        if (!data.m_abySlotStatus[s] || !(mask & (1 << s)) || team >= kRoomTeams) continue;
        Picture(kBossMarkerPicture + 4 * team - phase, 10, RowY(s) - 1, kDepthOverlay);
    }
    // The rest is only for a player who is a boss himself: marks on his team mates' tanks show
    // where OnClick accepts the click that hands the role over.
    if (ownSlot < 0 || !(mask & (1 << ownSlot))) return;
    const int ownTeam = data.m_abyTeam[ownSlot];
    if (ownTeam >= kRoomTeams) return;
    for (int s = 0; s < kSlots; ++s)
        if (s != ownSlot && data.m_abySlotStatus[s] && data.m_abyTeam[s] == ownTeam)
            Picture(kBossTeamPicture + ownTeam, 10, RowY(s), kDepthOverlay);
}
