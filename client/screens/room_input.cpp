// The room's keys and clicks: the chat line (a server command, a whisper, a guild line or a room chat
// line on Enter), the recent names on Up and Down, Ctrl with a letter for the buttons and with F1..F8
// for the chat macros, a click on a player's name or on a team mate's boss mark. Also the two routines
// that store the rows' lines and the automatic team choice after joining.
#include <cstring>
#include <string>

#include "client/app/game_app.h"
#include "client/base/make_color.h"
#include "client/base/text_field.h"
#include "client/base/wire_text.h"
#include "client/data/word_filter.h"
#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/screens/chat_prefix.h"
#include "client/screens/room_rules.h"
#include "client/screens/room_screen.h"
#include "client/screens/screen_widgets.h"
#include "client/screens/system_texts.h"

namespace {

// Ctrl with a letter presses a room button.
struct HotKey {
    int key;
    int button;
};
constexpr int kTeam0 = GChatMode::kFirstTeamButton;
constexpr HotKey kHotKeys[] = {
    {'A', kTeam0},     {'B', kTeam0 + 1}, {'C', kTeam0 + 2}, {'D', kTeam0 + 3},
    {'E', kTeam0 + 4}, {'F', kTeam0 + 5}, {'G', kTeam0 + 6}, {'H', kTeam0 + 7},
    {'I', GChatMode::kItemButton}, {'O', GChatMode::kShopButton}, {'R', GChatMode::kReadyButton},
    {'S', GChatMode::kStartButton}, {'T', GChatMode::kTitleButton}, {'X', GChatMode::kExitButton},
};
constexpr int kMacroKeys = 8;
constexpr char kCommandSign = '/';
constexpr std::string_view kToGuildLower = "/tg ";
constexpr std::string_view kToGuildUpper = "/TG ";

// A click on the name column picks the guild name in the upper band of a row with a guild.
constexpr int kNameLeft = 61, kNameRight = 159, kNameRowTop = 90, kNameRowHeight = 26, kGuildBand = 15;
// A click on a team mate's tank hands the boss role over.
constexpr int kBossLeft = 10, kBossRight = 37, kBossRowTop = 93, kBossRowHeight = 21;
constexpr int kRowPitch = 29;

// The own row's line: longer texts are ignored; kept texts are cut on a character boundary.
constexpr std::size_t kOwnLineMax = 99;
constexpr std::size_t kOwnLineCut = 58;
constexpr std::string_view kNotifyPrefix = "[   Notify   ]";
constexpr std::uint16_t kNotifyColour = MakeColor565(198, 239, 115);
constexpr std::uint16_t kOwnLineColour = MakeColor565(239, 227, 174);
constexpr std::uint16_t kSlotLineColour = MakeColor565(255, 255, 255);
// A line of an ignored player is still shown when it comes from one of these built-in names.
constexpr int kListedLineNames[] = {5, 6, 7};
// Room lines from the server are at most 68 bytes; a local copy holds any line the edit host gives.
constexpr std::size_t kLineBuffer = 128;

CGameApp& App() { return *g_pApp; }
CServerData& Data() { return *g_pApp->m_pServerData; }

// A chat line on channel 0, not enciphered, without a terminating zero.
void SendChatLine(std::uint16_t id, std::string_view text)
{
    CMessage& message = *App().m_pMessage;
    message.SetMessage(id);
    message.Body().PutBytes(text.data(), text.size());
    message.SendMessage1(0, 0);
}

bool FromListedName(const char* text)
{
    for (const int n : kListedLineNames)
        if (IsListedNameField(text, n) == 0) return true;
    return false;
}

std::string_view NameField(const char* name) { return {name, FieldLength(name, kNameBufferSize)}; }

}  // namespace

void GChatMode::OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam)
{
    const int key = static_cast<int>(wParam);
    switch (message) {
    case platform::WM_KEYDOWN:
        m_iCaretBlink = 0;
        if (key == platform::VK_RETURN)
            OnEnter();
        else if (key == platform::VK_UP || key == platform::VK_DOWN)
            BrowseNameRing(*App().m_pEdit, Data(), key == platform::VK_UP ? 1 : -1);
        break;
    case platform::WM_KEYUP:
        m_iCaretBlink = 0;
        if (!CtrlHeld()) break;
        for (const HotKey& hot : kHotKeys)
            if (key == hot.key) PostClickIfEnabled(hot.button);
        if (key >= platform::VK_F1 && key < platform::VK_F1 + kMacroKeys) OnMacroKey(key - platform::VK_F1);
        break;
    case platform::WM_CHAR: m_iCaretBlink = 0; break;
    case platform::WM_LBUTTONDOWN: OnClick(lParam); break;
    default: break;
    }
}

void GChatMode::OnEnter()
{
    CGameApp& app = App();
    CServerData& data = Data();
    CEditHost& edit = *app.m_pEdit;
    m_bPrefixPending = 1;
    char buffer[CEditHost::kTextBuffer];
    const std::string line(buffer, edit.GetText(buffer, sizeof buffer));
    if (line.empty() || m_bTitleEditOpen) {
        edit.ClearText();
        return;
    }
    // Server commands go out as typed, unfiltered.
    if (line[0] == kCommandSign && !line.starts_with(kToGuildLower) && !line.starts_with(kToGuildUpper)) {
        SendChatLine(C_PLAY_COMMAND, line);
        edit.ClearText();
        return;
    }
    if (CheckAbuse(line.c_str()) || CheckAbuse(data.m_szMyName)) {
        const std::string_view refusal = SysText(kSysTextAbusive);
        SetSlotChatLine(refusal.data(), OwnSlot(data), refusal.size());
        edit.ClearText();
        return;
    }

    const ChatPrefixLine prefix = ParseChatPrefix(line, data.m_szMyName, data.m_szMyGuild);
    switch (prefix.kind) {
    case ChatPrefix::None:
        SendChatLine(C_CHAT_CHATTING, line);
        edit.ClearText();
        return;
    case ChatPrefix::GuildBlank: return;   // "# ...": the line stays as it is
    default: break;
    }
    const std::string echo = SendChatPrefixLine(prefix, data, *app.m_pMessage, kRoomWhisper);
    if (!echo.empty()) SetOwnChatLine(echo);
    // A guild line without its name or message stays for the player to finish; a whisper never does.
    const bool guildLine = prefix.kind == ChatPrefix::Guild || prefix.kind == ChatPrefix::ToGuild;
    if (prefix.complete || !guildLine) edit.ClearText();
}

void GChatMode::OnMacroKey(int key)
{
    CGameApp& app = App();
    const std::string_view macro = MacroText(*app.m_pGameData, key);
    // Every press counts for the timing test, sent or not.
    if (m_MacroTiming.RefusesMacro(macro, app.m_bMacroAllowed)) {
        SetOwnChatLine(SysText(kSysTextNoMacros));
        return;
    }
    if (macro.empty() || m_iChatCooldown > 0) return;
    const std::string text(macro);
    if (CheckAbuse(text.c_str())) {
        SetOwnChatLine(SysText(kSysTextAbusive));
        return;
    }
    m_iChatCooldown = kMacroCooldownTicks;
    SendChatLine(C_CHAT_CHATTING, text);
}

void GChatMode::OnClick(platform::LPARAM lParam)
{
    CGameApp& app = App();
    const CServerData& data = Data();
    const int x = platform::MouseX(lParam), y = platform::MouseY(lParam);

    if (x >= kNameLeft && x <= kNameRight) {
        for (int s = 0; s < kSlots; ++s) {
            const int top = kNameRowTop + kRowPitch * s;
            if (y <= top || y >= top + kNameRowHeight) continue;
            const char* guild = data.m_aszGuild[s];
            const bool onGuild = guild[0] != '\0' && guild[0] != ' ' && (y - kNameRowTop) % kRowPitch < kGuildBand;
            AppendToEntryLine(*app.m_pEdit, NameField(onGuild ? guild : data.m_aszName[s]), kChatLineLimit);
            break;
        }
    }

    // The boss of a team hands the role to a team mate; the server's answer makes it so.
    const CBattleSettings& settings = app.m_Settings;
    const int own = OwnSlot(data);
    if (own < 0 || settings.m_iGameMode != kBossMode || !(settings.m_iBossMask & (1 << own))) return;
    if (x <= kBossLeft || x >= kBossRight) return;
    const RoomSlotTable slots = SlotTableOf(data);
    if (!slots.Teamed(own)) return;
    const std::uint8_t team = slots.team[static_cast<std::size_t>(own)];
    for (int s = 0; s < kSlots; ++s) {
        if (s == own || !slots.Teamed(s) || slots.team[static_cast<std::size_t>(s)] != team) continue;
        const int top = kBossRowTop + kRowPitch * s;
        if (y <= top || y >= top + kBossRowHeight) continue;
        m_iBossSel = (m_iBossSel | (1 << s)) & ~(1 << own);
        SendGameModeExt(settings.m_iGameMode, m_iBossSel);
        return;
    }
}

void GChatMode::SetSlotChatLine(const char* text, int slot, std::size_t length)
{
    if (slot < 0 || slot >= kSlots || (length > 0 && !text)) return;
    const CServerData& data = Data();
    char line[kLineBuffer] = {};
    if (length > 0) CopyTextCut(line, sizeof line, text, length);
    // The text after its first byte may name the sender; the listed names are heard even when ignored.
    if (App().m_pGameData->FindExcludedId(NameField(data.m_aszName[slot])) && !FromListedName(line + 1)) return;
    if (CheckAbuse(line)) return;
    CopyTextCut(m_aszSlotLine[slot], kSlotLineBytes, line, sizeof line);
    m_awSlotLineColour[slot] = kSlotLineColour;
}

void GChatMode::SetOwnChatLine(const char* text, std::size_t length)
{
    if (length > kOwnLineMax || (length > 0 && !text)) return;
    const int own = OwnSlot(Data());
    if (own < 0) return;
    const std::string_view line(text, length);
    char* row = m_aszSlotLine[own];
    std::memset(row, 0, kSlotLineBytes);
    if (const std::size_t cut = TextPrefixLength(line, kOwnLineCut)) std::memcpy(row, line.data(), cut);
    m_awSlotLineColour[own] = line.starts_with(kNotifyPrefix) ? kNotifyColour : kOwnLineColour;
}

void GChatMode::AutoPickTeam()
{
    CServerData& data = Data();
    if (!data.m_bJoinedRoom || !m_bTeamButtonsOn) return;
    const int team = AutoTeamChoice(SlotTableOf(data), OwnSlot(data));
    // With fewer than two teams the choice waits for the next room state.
    if (team < 0) return;
    SendByte(C_CHAT_TEAM, static_cast<std::uint8_t>(team));
    EnableTeamButtons(false);
    data.m_bJoinedRoom = 0;
}
