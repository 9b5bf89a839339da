// The play screen's keys, clicks and battle chat: the chat line and what Enter does with it, the ignore
// list, the macros, the panel buttons and items from the keyboard, the power marker, the camera and the
// names picked from the field.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/app/game_app.h"
#include "client/base/debug_print.h"
#include "client/base/text_field.h"
#include "client/battle/tank.h"
#include "client/data/word_filter.h"
#include "client/net/body_writer.h"
#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/screens/chat_prefix.h"
#include "client/screens/play_mode.h"
#include "client/screens/play_texts.h"
#include "client/screens/screen_widgets.h"
#include "platform/random.h"
#include "platform/window.h"

namespace {

constexpr int kSlots = 8;
constexpr int kItemSlots = 4;
constexpr int kMaxItemId = 36;
constexpr int kSpecialWeaponMode = 3;
constexpr int kMacroKeys = 8;
constexpr int kNamesPerLine = 5;
// Width of a sender's name in a chat line. OwnLine pads shorter names up to it, and
// OnIgnoreCommand cuts a typed name down to it.
constexpr std::size_t kNameBytes = 12;
// The power gauge the left button sets the marker in.
constexpr int kGaugeLeft = 226, kGaugeRight = 546, kGaugeTop = 430, kGaugeBottom = 454;
// A tank is picked by name within 16 px either side of it and 32 px above it.
constexpr int kPickHalfWidth = 16, kPickHeight = 32;

// Just these two spellings are taken: "/Ex " falls through to the server commands. The closing
// blank is part of the prefix, which is what keeps "/exlist" from being read as a name to ignore.
constexpr std::string_view kIgnoreLower = "/ex ", kIgnoreUpper = "/EX ";
constexpr std::string_view kListLower = "/exlist", kListUpper = "/EXLIST";
constexpr std::string_view kToGuildLower = "/tg ", kToGuildUpper = "/TG ";
constexpr std::string_view kGuildBlank = "# ";

CGameApp& App() { return *g_pApp; }
CBattle& Battle() { return *g_pApp->m_pBattle; }
CServerData& Data() { return *g_pApp->m_pServerData; }
CEditHost& Edit() { return *g_pApp->m_pEdit; }

const char* Text(int entry) { return playtext::BattleText(App().m_pGameData->m_iLanguage, entry); }

// "[%-12s] %s" of the own name and the text.
std::string OwnLine(std::string_view text)
{
    // The name is measured within its field, so a field filled to the end without a terminator is
    // not read past.
    const std::string_view own(Data().m_szMyName, FieldLength(Data().m_szMyName, kNameBufferSize));
    std::string line = "[";
    line += own;
    // Receivers cut the sender out of bytes 1 to 12, so the name has to fill that width. A name of
    // 5 bytes gets 7 blanks, and the text then starts at byte 15: one bracket, 12 name bytes, a
    // bracket and a blank.
    if (own.size() < kNameBytes) line.append(kNameBytes - own.size(), ' ');
    line += "] ";
    line += text;
    return line;
}

// Builds the body in the application's one shared message object, so SetMessage has to come before
// the writes. With a team given, its byte goes in front of the string.
void SendLine(std::uint16_t id, std::string_view line, const std::uint8_t* team = nullptr)
{
    CMessage& message = *App().m_pMessage;
    message.SetMessage(id);
    if (team) message.Body().PutU8(*team);
    message.Body().PutString(line);
    message.SendMessage1(0, 0);
}

}  // namespace

// Runs as window messages arrive, apart from Update. Panel keys therefore post click events, which
// HandleUiEvents picks up on the next tick, while chat, items and camera are handled right here.
void GPlayMode::OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam)
{
    CBattle& battle = Battle();
    const int key = static_cast<int>(wParam);
    switch (message) {
    case platform::WM_KEYDOWN: OnKeyDown(key); break;
    case platform::WM_KEYUP:
        // F5 acts on release and takes the same path as a mouse click on the skip button. The
        // checks here matter because the posted event reaches OnSkipButton, which ends the shot
        // without asking whose turn it is.
        if (key == platform::VK_F1 + 4 && m_bTurnsBegun && !battle.m_bChatOpen && App().m_pButtons->IsEnabled(kSkipButton) &&
            battle.m_pMyTank && battle.m_pMyTank->m_bHasTurn)
            App().m_pEvents->Post(kUiEventClick, kSkipButton, 0);
        break;
    case platform::WM_SYSKEYDOWN:
        // Windows reports F10 as a system key, so it never reaches OnKeyDown with its neighbours.
        // F9, F10, F11 and F12 use item slots 0, 1, 2 and 3.
        if (key == platform::VK_F10 && m_bTurnsBegun) UseItemSlot(1);
        break;
    case platform::WM_LBUTTONDOWN: OnLeftClick(platform::MouseX(lParam), platform::MouseY(lParam)); break;
    // Holding the right button stops the camera from following, and releasing it resumes.
    // RunCameraTour honours the flag as well.
    case platform::WM_RBUTTONDOWN: battle.m_bCameraFollow = 0; break;
    case platform::WM_RBUTTONUP: battle.m_bCameraFollow = 1; break;
    default: break;
    }
}

// Enter and Escape work from the moment the screen opens, so players can chat during the opening
// camera tour. The keys below the m_bTurnsBegun check wait for the first turn.
void GPlayMode::OnKeyDown(int key)
{
    CBattle& battle = Battle();
    if (key == platform::VK_RETURN) {
        OnEnter();
        return;
    }
    if (key == platform::VK_ESCAPE) {
        // With a dialog open, Escape leaves the chat line alone. Otherwise the line closes at
        // once, without the slide that CloseChatLine starts.
        if (battle.m_bChatOpen && !App().m_pDialogs->IsOpen()) {
            Edit().m_bInput = 0;
            battle.m_bChatOpen = 0;
            Edit().ClearText();
        }
        return;
    }
    if (!m_bTurnsBegun) return;

    const bool ctrl = CtrlHeld();
    const CTank* own = battle.m_pMyTank;
    if (key == platform::VK_TAB) {
        PostClickIfEnabled(kMiniMapButton);
    } else if (key == platform::VK_UP || key == platform::VK_DOWN) {
        // With the chat line open, Up and Down step through the remembered names in opposite
        // directions. With it closed they do nothing here.
        if (battle.m_bChatOpen) BrowseNameRing(Edit(), Data(), key == platform::VK_UP ? 1 : -1);
    } else if (key == 'C' && ctrl) {
        if (own && !own->IsObserver()) battle.m_pTerrain->SetCameraTarget(own->m_iX, own->m_iY, 0);
    } else if (key >= platform::VK_F1 && key < platform::VK_F1 + kMacroKeys && ctrl) {
        // The macro test has to stand before the plain function keys: Ctrl+F3 sends macro 2, where
        // F3 alone picks weapon 1. Ctrl with F9 to F12 still uses an item, as the macros end at
        // F8.
        SendMacro(key - platform::VK_F1);
    } else if (key == platform::VK_F1 + 2) {
        // In the special-weapon mode AddPlayButtons moves the first weapon's button off the screen
        // but leaves it in the list, so the key has to be blocked separately.
        if (App().m_Settings.m_iGameMode != kSpecialWeaponMode) PostClickIfEnabled(kWeapon1Button);
    } else if (key == platform::VK_F1 + 3) {
        PostClickIfEnabled(kWeapon2Button);
    } else if (key == platform::VK_F1 + 6) {
        PostClickIfEnabled(kPublicChatButton);
    } else if (key == platform::VK_F1 + 7) {
        PostClickIfEnabled(kTeamChatButton);
    } else if (key == platform::VK_F1 + 8) {
        UseItemSlot(0);
    } else if (key == platform::VK_F1 + 10) {
        UseItemSlot(2);
    } else if (key == platform::VK_F1 + 11) {
        UseItemSlot(3);
    }
}

// ---- the chat line ----

void GPlayMode::OnEnter()
{
    CBattle& battle = Battle();
    CEditHost& edit = Edit();
    // Each Enter lets Update complete a chat prefix once more. Update clears the flag after a
    // completion, so the same line is not completed over and over.
    m_bQuickPrefix = 1;

    if (!battle.m_bChatOpen) {
        const CTank* own = battle.m_pMyTank;
        // Charging a shot of the own turn keeps the line closed.
        if (!own || (own == battle.m_pTurnTank && own->m_iShotPower != 0)) return;
        edit.ClearText();
        battle.m_bChatOpen = 1;
        edit.m_bInput = 1;
        battle.m_pHud->SlideChatLine(true);
        return;
    }
    // While the panel still slides, Enter sends nothing: the text is emptied and the panel is sent
    // towards open.
    if (battle.m_pHud->m_iSlideDir != 0) {
        edit.ClearText();
        edit.m_bInput = 1;
        battle.m_pHud->SlideChatLine(true);
        return;
    }

    // The text is copied out of the edit field, and the views below point into this buffer. They
    // stay valid when a handler clears the field before it has finished with them.
    char buffer[CEditHost::kTextBuffer];
    const std::string_view text(buffer, edit.GetText(buffer, sizeof buffer));
    if (text.empty()) {
        CloseChatLine();
        return;
    }
    // A guild mark followed by a blank carries no message. The line stays open as typed so that
    // the player can go on.
    if (text.starts_with(kGuildBlank)) return;
    // A refused macro is answered on this client alone. The text goes but the line stays open,
    // unlike the branches that call CloseChatLine.
    if (m_Macros.RefusesMacro(text, App().m_bMacroAllowed)) {
        const char* refused = Text(playtext::kMacroRefused);
        AddChatLine(kChannelPublic, refused, static_cast<int>(std::strlen(refused)));
        edit.ClearText();
        return;
    }
    // The ignore commands are handled on the client and must be tested before the general '/'
    // branch, which would send them to the server.
    if (text.starts_with(kIgnoreLower) || text.starts_with(kIgnoreUpper)) {
        OnIgnoreCommand(text.substr(kIgnoreLower.size()));
        return;
    }
    if (text == kListLower || text == kListUpper) {
        OnIgnoreList();
        return;
    }
    // Other slash commands go out as typed, without the "[name]" part. "/tg " is held back for the
    // prefix parser in SendChatLine.
    if (text[0] == '/' && !text.starts_with(kToGuildLower) && !text.starts_with(kToGuildUpper)) {
        SendLine(C_PLAY_COMMAND, text);
        edit.ClearText();
        CloseChatLine();
        return;
    }
    SendChatLine(text);
}

// Sends one typed line by its prefix: whisper and guild forms go through SendChatPrefixLine, the
// rest to the team or to everyone. The parser gets the bare text, while battle chat carries the
// padded name.
void GPlayMode::SendChatLine(std::string_view text)
{
    CServerData& data = Data();
    CEditHost& edit = Edit();
    const std::string line = OwnLine(text);
    DebugPrint("buffer : %.*s \n", static_cast<int>(line.size()), line.data());
    // The check runs over the whole line, name included, and before any prefix is looked at, so
    // whispers and guild lines are held to it too.
    if (CheckAbuse(line.c_str())) {
        const char* refused = Text(playtext::kAbusiveLine);
        AddChatLine(kChannelPublic, refused, static_cast<int>(std::strlen(refused)));
        CloseChatLine();
        return;
    }

    const ChatPrefixLine prefix = ParseChatPrefix(text, data.m_szMyName, data.m_szMyGuild);
    switch (prefix.kind) {
    case ChatPrefix::Whisper:
        SendChatPrefixLine(prefix, data, *App().m_pMessage, kPlayWhisper);
        CloseChatLine();
        return;
    case ChatPrefix::OwnGuild:
        SendChatPrefixLine(prefix, data, *App().m_pMessage, kPlayWhisper);
        DebugPrint(" \xB1\xE6\xB5\xE5\xC3\xA4\xC6\xC3 : [%s]-[%.*s] %d\n", prefix.szName,
                   static_cast<int>(prefix.message.size()), prefix.message.data(), static_cast<int>(prefix.message.size()));
        CloseChatLine();
        return;
    case ChatPrefix::Guild:
    case ChatPrefix::ToGuild: {
        // A guild line without a message sends nothing and leaves the line as typed.
        const std::string echo = SendChatPrefixLine(prefix, data, *App().m_pMessage, kPlayWhisper);
        if (!prefix.complete) return;
        DebugPrint(prefix.kind == ChatPrefix::Guild ? " \xB1\xE6\xB5\xE5\xC3\xA4\xC6\xC3 # : [%s]-[%.*s] %d\n"
                                                    : " \xB1\xE6\xB5\xE5\xC3\xA4\xC6\xC3 : [%s]-[%.*s] %d\n",
                   prefix.szName, static_cast<int>(prefix.message.size()), prefix.message.data(),
                   static_cast<int>(prefix.message.size()));
        edit.ClearText();
        // To another guild than the own: the line is echoed in the ring (the history has it already).
        if (!echo.empty()) AddChatLine(kChannelNotice, echo.data(), static_cast<int>(echo.size()));
        return;
    }
    default: break;
    }

    // The team byte is read from a table indexed by the own slot, so the team path needs a valid
    // slot as well as the chosen channel.
    const int own = OwnSlot();
    if (m_iChatChannel == 1 && own >= 0) {
        const std::uint8_t team = data.m_abyPlayerTeam[own];
        // The team number precedes the text. OnTeamLine reads incoming team lines in the same
        // layout.
        SendLine(C_PLAY_TEAMCHAT, line, &team);
    } else {
        SendLine(C_PLAY_CHATTING, line);
    }
    CloseChatLine();
}

// Takes the typing focus away and starts the slide out. m_bChatOpen is not touched here.
void GPlayMode::CloseChatLine()
{
    Edit().ClearText();
    Edit().m_bInput = 0;
    Battle().m_pHud->SlideChatLine(false);
}

// Toggles one name: a name on the list comes off, another goes on. The outcome is shown in the
// ring on this client and nothing is sent.
void GPlayMode::OnIgnoreCommand(std::string_view rest)
{
    CEditHost& edit = Edit();
    CGameData& game = *App().m_pGameData;
    edit.ClearText();
    char name[kNameBufferSize] = {};
    // Input is cut to 12 bytes before the copy, so 15 typed characters become the first 12, the
    // width in which names arrive in chat lines.
    CopyTextField(name, sizeof name, rest.substr(0, std::min(rest.size(), kNameBytes)));
    CloseChatLine();
    if (name[0] == '\0' || CGameApp::FindBlank(name)) return;

    const int result = game.ToggleExcludedId(name);
    edit.ClearText();
    // A full list takes nothing in, yet the line reads as for a name added.
    const bool cutOff = result != CGameData::kExcludedRemoved;
    const int language = game.m_iLanguage;
    const char* word = Text(cutOff ? playtext::kCutOff : playtext::kReinstated);
    char line[kChatLineBytes * 2];
    // The English sentence puts the verb before the name and the others put it after. The argument
    // order here has to match the format text of the language.
    if (language == playtext::kLanguageEnglish)
        std::snprintf(line, sizeof line, Text(playtext::kIgnoreLine), word, name);
    else
        std::snprintf(line, sizeof line, Text(playtext::kIgnoreLine), name, word);
    PutRingLine(line, kColourSystem);
}

void GPlayMode::OnIgnoreList()
{
    const CGameData& game = *App().m_pGameData;
    // The stored count is clamped to the table's size before it serves as a loop bound over
    // m_aExcluded.
    const int count = std::clamp(game.m_iExcludedCount, 0, gametables::kExcludedEntries);
    char line[kChatLineBytes * 2];
    // An empty list is answered with one of two texts, picked at random.
    if (count > 0)
        std::snprintf(line, sizeof line, Text(playtext::kIgnoreCount), count);
    else
        std::snprintf(line, sizeof line, "%s", Text(platform::Random() % 2 == 0 ? playtext::kNoAlias : playtext::kNoIgnoredId));
    PutRingLine(line, kColourSystem);
    // Five names go on each line, so 12 entries make lines of 5, 5 and 2.
    for (int first = 0; first < count; first += kNamesPerLine) {
        std::string names;
        for (int i = first; i < count && i < first + kNamesPerLine; ++i) {
            const char* entry = game.m_aExcluded[i];
            char field[16];
            // Pads shorter names to 14 columns so that they line up. The precision comes from the
            // measured field length, so an entry without a terminator is not overrun.
            std::snprintf(field, sizeof field, "%-14.*s", static_cast<int>(FieldLength(entry, gametables::kExcludedEntrySize)), entry);
            names += field;
        }
        PutRingLine(names, kColourSystem);
    }
    Edit().ClearText();
    CloseChatLine();
}

// Macros go to the public chat whichever channel is chosen. A cooldown that Update counts down by
// one a tick drops presses that follow too soon, and an empty macro does not start it.
void GPlayMode::SendMacro(int key)
{
    const std::string_view macro = MacroText(*App().m_pGameData, key);
    if (macro.empty() || m_iChatDelay != 0) return;
    m_iChatDelay = kChatCooldown;
    SendLine(C_PLAY_CHATTING, OwnLine(macro));
}

// ---- items and clicks ----

void GPlayMode::UseItemSlot(int slot)
{
    CGameApp& app = App();
    CBattle& battle = Battle();
    CServerData& data = Data();
    if (slot < 0 || slot >= kItemSlots) return;
    const int id = data.m_aiItemSlot[slot];
    if (app.m_Settings.m_iGameMode == kPowerGameMode && !IsPowerModeItem(id)) return;
    // An item key is ignored while a mouse press on a button is under way, so one action cannot
    // cut into the other.
    if (app.m_pButtons->GetState(kExitButton) == CPushButton::kPressed || app.m_pButtons->IsPressing()) return;
    const CTank* own = battle.m_pMyTank;
    // An item can be used once in the own turn, and before the shot starts to charge.
    // PickItemSlots applies the same conditions to the mouse.
    if (!own || !own->m_bHasTurn || own->m_bItemUsed || own->m_iShotPower != 0) return;
    if (own->m_iItem23Turns < 0 || own->m_iItem23Turns > 1) return;
    if (id < 1 || id > kMaxItemId) return;   // empty, or no item of the battle

    // The battle gets the slot number, so the slot must still hold its item here. It is emptied
    // last, and the message uses the id saved above. That id is at most 36 and fits the byte.
    battle.UseItem(slot);
    std::uint8_t bytes[1];
    CBodyWriter body(bytes, sizeof bytes);
    body.PutU8(static_cast<std::uint8_t>(id));
    battle.Send(C_PLAY_USEITEM, {body.Data(), body.Size()}, 1);
    data.m_aiItemSlot[slot] = 0;
}

void GPlayMode::OnLeftClick(int x, int y)
{
    CBattle& battle = Battle();
    const CTank* own = battle.m_pMyTank;
    // The bounds are exclusive, so the marker can land on x 227 to 545.
    if (kGaugeLeft < x && x < kGaugeRight && kGaugeTop < y && y < kGaugeBottom) {
        battle.m_iPowerMarkX = x;
    } else if (battle.m_iItemSlotPick != kNoItemSlot) {
        // PickItemSlots worked out this slot on the last tick from the pointer's place and the
        // turn state. UseItemSlot checks the state again, since it may have changed since.
        UseItemSlot(battle.m_iItemSlotPick);
    } else if (battle.m_iItemSlotHover == kCentreHint && own && !own->IsObserver()) {
        battle.m_pTerrain->SetCameraTarget(own->m_iX, own->m_iY, 0);
    }
    // Names are looked for on every left click, also when the click has set the marker or used an
    // item.
    PickNames(x, y);
}

void GPlayMode::PickNames(int x, int y)
{
    CBattle& battle = Battle();
    const CTank* own = battle.m_pMyTank;
    // Clicks are in screen pixels and tanks in field pixels, so the view's corner is added. With
    // the view at 500, a click at 300 becomes 800 and hits a tank at 810, whose range is 794 to
    // 826.
    const int wx = x + battle.m_pTerrain->m_iViewX;
    const int wy = y + battle.m_pTerrain->m_iViewY;
    const bool dark = battle.m_iTintTurns != 0 || (own && own->m_iDarkTurns != 0);
    // The search does not stop at the first hit: where tanks overlap, each name under the pointer
    // is appended.
    for (int s = 0; s < kSlots; ++s) {
        const CTank* tank = battle.Tank(s);
        if (!tank) continue;
        // In the dark just the own team's tanks can be picked, so a click does not give away who
        // stands unseen. Without an own tank nobody can be picked then.
        if (dark && !(own && tank->m_iTeam == own->m_iTeam)) continue;
        if (tank->m_iX - kPickHalfWidth < wx && wx < tank->m_iX + kPickHalfWidth && tank->m_iY - kPickHeight < wy &&
            wy < tank->m_iY)
            AppendToEntryLine(Edit(), {tank->m_szName, FieldLength(tank->m_szName, sizeof tank->m_szName)}, kEditLimit);
    }
}
