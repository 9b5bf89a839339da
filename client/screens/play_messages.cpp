// The play screen's messages: the chat lines of the battle, whispers, guilds, server commands and system
// notices; the turn, the master, a player out, the game over and the way back to the room. The turn logic
// behind S_PLAY_SETUP, S_PLAY_TURN, S_PLAY_DEAD and the relays is the battle's: its entry points check
// the bodies they take.
#include <cstring>
#include <span>
#include <string>

#include "client/app/game_app.h"
#include "client/base/debug_print.h"
#include "client/base/text_field.h"
#include "client/battle/tank.h"
#include "client/data/word_filter.h"
#include "client/net/body_writer.h"
#include "client/net/message_ids.h"
#include "client/render/display.h"
#include "client/screens/play_mode.h"
#include "client/screens/play_texts.h"

namespace {

constexpr int kSlots = 8;
constexpr int kHistoryLimit = 127;        // longer whisper and guild lines stay out of the chat history
// The history prefixes are all four bytes long, so the text starts at the same column whatever the
// source.
constexpr std::string_view kNoPrefix = "    ";
constexpr std::string_view kPublicPrefix = ">B< ";
constexpr std::string_view kOwnTeamPrefix = ">T< ";
constexpr std::string_view kOtherTeamPrefix = ">W< ";
constexpr int kOwnTeamSound = 11;
// Entries of the built-in name list whose lines stand out (and are never ignored).
constexpr int kListedLineNames[] = {5, 6, 7};
constexpr int kReadyReminder = 600;
constexpr int kPrizeFactorWithEvent = 2;
// The palettes of an own death: grey with a warm tint, then brightened by 40 percent above entry 128.
constexpr std::uint32_t kDeathTint = 0x00A0B4FF;   // R 255, G 180, B 160
constexpr int kGreyPercent = 100, kBrightenPercent = 40, kBrightenFirst = 128, kLastEntry = 255;

CGameApp& App() { return *g_pApp; }
CBattle& Battle() { return *g_pApp->m_pBattle; }
CServerData& Data() { return *g_pApp->m_pServerData; }

// Turns a negative size into an empty span, where a plain cast would give a huge length.
std::span<const std::uint8_t> Body(const std::uint8_t* body, int size)
{
    return {body, size > 0 ? static_cast<std::size_t>(size) : 0};
}

const char* Text(const std::uint8_t* body) { return reinterpret_cast<const char*>(body); }

// A line into the chat history behind its four-byte prefix.
void AddHistory(std::string_view prefix, const std::uint8_t* body, int size)
{
    // Copies by length, so the body needs no terminator. The size must not be negative, which
    // ProcessMessage ensures for the handlers.
    std::string line(prefix);
    line.append(Text(body), static_cast<std::size_t>(size));
    Data().AddChatHistory(line.data(), static_cast<int>(line.size()));
}

bool IsListedLineName(const char* name)
{
    // A return of 0 counts as a match here, so the test must not be turned into a plain truth
    // check.
    for (const int n : kListedLineNames)
        if (IsListedNameField(name, n) == 0) return true;
    return false;
}

void SetDisplayPalette(const Palette256& palette)
{
    App().m_pDisplay->SetPalette(reinterpret_cast<const std::uint8_t*>(palette.data()));
}

}  // namespace

// Entry for the server's messages on this screen. It hands the turn logic to the battle and the
// rest to the handlers below, which check the minimum length they need. Unknown ids are dropped.
void GPlayMode::ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body)
{
    // Several handlers cast the size to an unsigned length, so a negative one must not get past
    // this point.
    if (size < 0) return;
    switch (id) {
    case S_LGIN_SYSTEXT: OnSysText(body, size); break;
    case S_WAIT_SCHAT: OnWhisper(body, size); break;
    case S_WAIT_GUILDCHAT: OnGuildLine(body, size); break;
    // The turn logic's messages go to the battle's entry points.
    case S_PLAY_SETUP: Battle().OnSetupRequest(Body(body, size)); break;
    case S_PLAY_TURN: OnTurn(body, size); break;
    case S_PLAY_MASTER: OnMaster(body, size); break;
    case S_PLAY_DEAD: OnPlayerOut(body, size); break;
    case S_PLAY_CHATTING: OnPublicLine(body, size); break;
    case S_PLAY_COMMAND: OnCommandReply(body, size); break;
    case S_PLAY_TEAMCHAT: OnTeamLine(body, size); break;
    case S_PLAY_RELAY:
    case S_PLAY_ITEMRELAY: Battle().OnRelayMessage(id, Body(body, size)); break;
    case S_PLAY_GAMEOVER: OnGameOver(body, size); break;
    case S_PLAY_CHAT: OnBackToRoom(body, size); break;
    default: break;
    }
}

void GPlayMode::OnSysText(const std::uint8_t* body, int size)
{
    if (size < 1) return;
    // A first byte of 0 means the report was taken, and any other value that it failed.
    const int entry = body[0] == 0 ? playtext::kReportTaken : playtext::kReportFailed;
    PutRingLine(playtext::BattleText(App().m_pGameData->m_iLanguage, entry), kColourSystem);
}

void GPlayMode::OnWhisper(const std::uint8_t* body, int size)
{
    // Bytes 1-12 hold the sender, padded with blanks; a shorter line names nobody.
    if (size > static_cast<int>(kWireNameSize)) {
        char sender[kNameBufferSize] = {};
        // Byte 12 is the last one read, so 13 bytes are the least that will do, as the check above
        // demands.
        std::memcpy(sender, body + 1, kWireNameSize);
        for (char& c : sender)
            if (c == ' ') c = '\0';
        // The blanks were turned into terminators, so the stored name ends at its first blank.
        Data().PushWhisperSender(sender);
    }
    AddChatLine(kChannelNotice, Text(body), size);
    if (size <= kHistoryLimit) AddHistory(kNoPrefix, body, size);
}

void GPlayMode::OnGuildLine(const std::uint8_t* body, int size)
{
    AddChatLine(kChannelNotice, Text(body), size);
    if (size <= kHistoryLimit) AddHistory(kNoPrefix, body, size);
}

// Opens a turn. The flags set here restart the rules that RunExitRules applies on the following
// ticks.
void GPlayMode::OnTurn(const std::uint8_t* body, int size)
{
    CBattle& battle = Battle();
    // A body that holds no turn changes nothing.
    if (!battle.ApplyTurnInfo(Body(body, size))) return;
    // From the first turn on, the battle keys work, and Update scrolls at the screen edges where
    // it ran the camera tour before.
    m_bTurnsBegun = 1;
    battle.m_pShotTank = nullptr;
    battle.m_bTurnArmed = 1;
    // Arms the one-time disabling of the exit button, which RunExitRules carries out when the turn
    // is no longer armed.
    m_bExitDisableOnce = 1;
    // The button comes back only if the wait at the start of the battle is over. Otherwise
    // RunExitRules enables it when that wait ends.
    if (m_iExitStartDelay == 0) App().m_pButtons->Enable(kExitButton, 1);
    m_iExitTurnDelay = kTurnExitDelay;
}

void GPlayMode::OnMaster(const std::uint8_t* body, int size)
{
    // Sets the master flag and does not take it away: a message that names another slot leaves it
    // as it was.
    if (size >= 1 && body[0] == Data().m_iMySlot) Data().m_bIAmMaster = 1;
}

void GPlayMode::OnPlayerOut(const std::uint8_t* body, int size)
{
    if (size < 1) return;
    CBattle& battle = Battle();
    const int slot = body[0];
    // The battle hears of the death first, so OnOwnDeath works on the state after it.
    battle.OnPlayerDead(slot);
    const int own = OwnSlot();
    // OwnSlot gives -1 for an invalid slot, which no byte from the body can equal.
    if (slot == own) OnOwnDeath();

    // The slot is a raw byte of up to 255, so it is checked before it indexes the team table.
    const int team = slot < kSlots ? Data().m_abyPlayerTeam[slot] : -1;
    DebugPrint("Dead : %d, me : %d\n\n", team, own >= 0 ? Data().m_abyPlayerTeam[own] : -1);
    // The boss mode's rule (a team whose boss falls is out) is the battle's: it applies it with the death.
}

// Turns the player into a spectator. The next Update sees m_bSpectating and removes the weapon and
// skip buttons.
void GPlayMode::OnOwnDeath()
{
    CBattle& battle = Battle();
    battle.m_bSpectating = 1;
    // The order of the three steps matters. The grey version is made in the effects palette and
    // copied back as the new base, and the brightened one is then derived from that grey base.
    // Afterwards m_aStagePalette is plain grey and m_aStagePaletteFx is grey and brightened.
    TintPaletteGrey(battle.m_aStagePalette, battle.m_aStagePaletteFx, 0, kLastEntry, kGreyPercent, kDeathTint);
    battle.m_aStagePalette = battle.m_aStagePaletteFx;
    FadePaletteToWhite(battle.m_aStagePalette, battle.m_aStagePaletteFx, kBrightenFirst, kLastEntry, kBrightenPercent);
    // Effects still running on the tank end with it. PickNames reads the dark turns and
    // AddChatLine the item 22 turns, so without this they would go on shaping what a dead player
    // can pick or read.
    if (CTank* own = battle.m_pMyTank) {
        for (int* turns : {&own->m_iDarkTurns, &own->m_iInvisibleTurns, &own->m_iAngleLockTurns, &own->m_iImmobileTurns,
                           &own->m_iHalfPowerTurns, &own->m_iFlipTurns, &own->m_iWaveTurns, &own->m_iLookAlikeTurns,
                           &own->m_iItem22Turns})
            *turns = 0;
    }
    // While a tint runs, the brightened palette is shown, otherwise the plain grey one.
    SetDisplayPalette(battle.m_iTintTurns ? battle.m_aStagePaletteFx : battle.m_aStagePalette);
    App().m_pButtons->Enable(kExitButton, 1);
    DebugPrint("\xBA\xFC\xC1\xAE\xB3\xAA\xB0\xA5\xBC\xF6 \xC0\xD6\xB4\xD9 \n");
    // An observer has nothing left to watch for and asks to leave at once. LeaveBattle sends that
    // request just once.
    if (battle.m_pMyTank && battle.m_pMyTank->IsObserver()) LeaveBattle();
}

void GPlayMode::OnPublicLine(const std::uint8_t* body, int size)
{
    // Empty lines and those too long for a ring entry are dropped here, before they reach the
    // history, which AddChatLine's own length check does not guard.
    if (size < 1 || size >= kChatLineBytes || body[0] == 0) return;
    AddChatLine(kChannelPublic, Text(body), size);
    AddHistory(kPublicPrefix, body, size);
}

void GPlayMode::OnCommandReply(const std::uint8_t* body, int size)
{
    // A reply that starts with 'E' is an error and is replaced by the local text. Any other reply
    // is shown as it came, even if it is empty.
    if (size >= 1 && body[0] == 'E') {
        PutRingLine(playtext::BattleText(App().m_pGameData->m_iLanguage, playtext::kBadCommand), kColourSystem);
        return;
    }
    PutRingLine({Text(body), static_cast<std::size_t>(size)}, kColourSystem);
}

// The first byte is the sender's team and is passed on as the channel. AddChatLine treats values
// other than the notice and public channels as team numbers.
void GPlayMode::OnTeamLine(const std::uint8_t* body, int size)
{
    if (size < 1) return;
    AddChatLine(body[0], Text(body + 1), size - 1);
}

void GPlayMode::OnGameOver(const std::uint8_t* body, int size)
{
    if (size < 1) return;
    CGameApp& app = App();
    CServerData& data = Data();
    // What this client's battle still has to run ends here, and its end digest is reported.
    Battle().FinishBattle();
    const std::uint8_t winner = body[0];
    data.m_byWinnerTeam = winner;
    // The prize is looked up after FinishBattle, so what the last steps of the battle change is
    // counted. The stored prize is without the event factor.
    data.m_iWinnerPrize = data.TeamPrize(winner);
    app.RequestMode(kModeResult);
    const long long factor = app.m_Settings.m_byStageEvent != 0 ? kPrizeFactorWithEvent : 1;
    // The room master alone reports the result, as one byte for the winner and four for the prize.
    // Both messages carry the same body.
    if (data.m_bIAmMaster) {
        std::uint8_t bytes[5];
        CBodyWriter report(bytes, sizeof bytes);
        report.PutU8(winner);
        // Multiplied in 64 bits and narrowed afterwards. A prize of 300 is reported as 600 with a
        // stage event and as 300 without.
        report.PutU32(static_cast<std::uint32_t>(static_cast<long long>(data.m_iWinnerPrize) * factor));
        Battle().Send(C_PLAY_GAMEOVER2, {report.Data(), report.Size()}, 1);
        Battle().Send(C_PLAY_GAMEOVER, {report.Data(), report.Size()}, 1);
    }
    const CTank* own = Battle().m_pMyTank;
    // A player without a tank counts as not having won.
    data.m_bOwnTeamWon = own && own->m_iTeam == winner ? 1 : 0;
}

void GPlayMode::OnBackToRoom(const std::uint8_t* body, int size)
{
    DebugPrint("S_PLAY_CHAT!!!!!!!! \n");
    if (size < 1) return;
    CGameApp& app = App();
    // A byte other than 0 means the player stays in the battle. OnExitButton disabled the button
    // when it sent the request, so it is enabled again for another try.
    if (body[0] != 0) {
        app.m_pButtons->Enable(kExitButton, 1);
        return;
    }
    app.m_iReadyReminder = kReadyReminder;
    app.RequestMode(kModeRoom);
    Data().m_bJoinedRoom = 0;
    Data().ClearSlots();
    Battle().Send(C_CHAT_STATUS);
}

// ---- the chat ring ----

void GPlayMode::PutRingLine(std::string_view text, std::uint8_t colour)
{
    // m_iChatNext points at the oldest entry, which is overwritten, and the index wraps after
    // kChatLines. Update counts the line's life down.
    char* line = m_aszChatLine[m_iChatNext];
    CopyTextField(line, kChatLineBytes, text);
    m_abyChatColour[m_iChatNext] = colour;
    m_aiChatLife[m_iChatNext] = kChatLife;
    m_iChatNext = (m_iChatNext + 1) % kChatLines;
}

// Filters an incoming line before it enters the ring: length first, then bad language, then the
// ignore list, then the team. A line that fails any of these leaves no trace in the ring.
void GPlayMode::AddChatLine(int channel, const char* text, int length)
{
    CGameApp& app = App();
    if (!text || length < 0 || length >= kChatLineBytes) return;
    // The buffer is zeroed and the length is below its size, so a terminator follows the text.
    // CheckAbuse relies on it.
    char line[kChatLineBytes] = {};
    std::memcpy(line, text, static_cast<std::size_t>(length));
    const std::string_view view(line, FieldLength(line, sizeof line));
    const bool notice = view.starts_with(playtext::kNotifyPrefix);
    // Lines with the notice prefix pass even if the word filter objects to them.
    if (CheckAbuse(line) && !notice) return;

    // Bytes 1-12 name the sender; a shorter line names nobody.
    char sender[kNameBufferSize] = {};
    const bool named = length > static_cast<int>(kWireNameSize);
    if (named) std::memcpy(sender, line + 1, kWireNameSize);
    const bool listed = named && IsListedLineName(sender);
    // Listed names are let through even when the player has put them on the ignore list.
    if (named && app.m_pGameData->FindExcludedId({sender, FieldLength(sender, sizeof sender)}) && !listed) return;

    std::uint8_t colour = kColourWhite;
    if (channel == kChannelNotice) {
        colour = notice ? kColourNotice : kColourGrey;
    } else if (channel == kChannelPublic) {
        colour = listed ? kColourNotice : kColourWhite;
    } else {
        const int own = OwnSlot();
        std::string_view prefix;
        if (own >= 0 && channel == Data().m_abyPlayerTeam[own]) {
            Battle().PlaySound(kOwnTeamSound);
            colour = kColourOwnTeam;
            prefix = kOwnTeamPrefix;
        } else {
            const CTank* mine = Battle().m_pMyTank;
            // Another team's line is dropped unless the item 22 effect is running on the own tank
            // or the own id is listed. Lines that get through take the other-team prefix and the
            // system colour.
            if (!(mine && mine->m_iItem22Turns != 0) && !IsOwnNameListed(Data().m_szMyId)) return;
            colour = kColourSystem;
            prefix = kOtherTeamPrefix;
        }
        // Team lines enter the history here, because their prefix is known only after the team
        // check. For the other channels the callers add to the history themselves.
        AddHistory(prefix, reinterpret_cast<const std::uint8_t*>(line), static_cast<int>(view.size()));
    }
    PutRingLine(view, colour);
}
