// The waiting room's keys and clicks: the chat line with its whisper and guild prefixes, the slash
// commands it knows (everything else with a slash goes to the server), the log keys, the hot keys and
// chat macros, and clicks on room members, users and rooms.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/app/game_app.h"
#include "client/base/debug_print.h"
#include "client/base/text_field.h"
#include "client/data/word_filter.h"
#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/screens/chat_prefix.h"
#include "client/screens/screen_widgets.h"
#include "client/screens/wait_mode.h"
#include "client/screens/wait_texts.h"
#include "platform/random.h"

namespace {

enum class Command { Help, Ignore, GoTo, IgnoreList, Where, Buddies, FindByName, FindByGuild, GuildLine };

// A prefix form keeps its trailing blank in the text, because RunCommand cuts exactly that many
// bytes to reach the argument.
struct CommandForm {
    std::string_view text;
    bool prefix;   // matched as the start of the line (the forms with a trailing blank), else the whole line
    Command command;
};

// The commands the waiting room runs itself, with every alias ("/해 " and "/쥬" in code page 949).
constexpr CommandForm kCommands[] = {
    {"/h", false, Command::Help},           {"/H", false, Command::Help},
    {"/?", false, Command::Help},           {"/ex ", true, Command::Ignore},
    {"/EX ", true, Command::Ignore},        {"/go ", true, Command::GoTo},
    {"/GO ", true, Command::GoTo},          {"/\xc7\xd8 ", true, Command::GoTo},
    {"/exlist", false, Command::IgnoreList}, {"/EXLIST", false, Command::IgnoreList},
    {"/w ", true, Command::Where},          {"/W ", true, Command::Where},
    {"/wb", false, Command::Buddies},       {"/WB", false, Command::Buddies},
    {"/\xc1\xea", false, Command::Buddies}, {"/wg ", true, Command::FindByName},
    {"/WG ", true, Command::FindByName},    {"/wn ", true, Command::FindByGuild},
    {"/WN ", true, Command::FindByGuild},   {"/tg ", true, Command::GuildLine},
    {"/TG ", true, Command::GuildLine},
};

constexpr int kGoToFirstRoom = 1;
constexpr int kGoToLastRoom = 1000;
constexpr int kGuildSearchMin = 2;
constexpr std::size_t kIgnoredPerLine = 5;
// Rows of the option texts from this one on are read as friend names by FindBuddies.
constexpr int kFirstFriendRow = 9;
constexpr int kMemberColumnStep = 120, kMemberRowStep = 29;
// The clickable cell of a member, relative to the cell's origin, with the edges themselves
// excluded. kMemberGuildBottom falls between the guild line drawn at 104 and the name drawn at
// 117, so it tells which of the two was clicked.
constexpr int kMemberLeft = 44, kMemberRight = 164, kMemberTop = 101, kMemberBottom = 129, kMemberGuildBottom = 116;
constexpr int kRoomColumnStep = 248, kRoomRowStep = 51;
constexpr int kDialogNoLogin = 363;
constexpr int kDialogStays = -1;
constexpr int kPasswordFieldX = 182, kPasswordFieldY = 169, kPasswordFieldPicture = 1073, kCaretPicture = 1003;
// Paired by index with kHotKeyButtons: X is the lobby, O the shop, C the create button. Capitals
// are right here because the virtual key codes of letters equal their capital ASCII codes.
constexpr char kHotKeys[3] = {'X', 'O', 'C'};
constexpr int kHotKeyButtons[3] = {GWaitMode::kButtonLobby, GWaitMode::kButtonShop, GWaitMode::kButtonCreate};
constexpr int kMacroKeys = 8;

CGameApp& App() { return *g_pApp; }
CServerData& Data() { return *g_pApp->m_pServerData; }
CPushButtonList& Buttons() { return *g_pApp->m_pButtons; }

// Returns the matching form or null. The blank in the prefix forms keeps "/ex " from taking
// "/exlist". "/go" without a blank and "/exlist now" match nothing, so they go to the server as
// unknown commands.
const CommandForm* FindCommand(std::string_view line)
{
    for (const CommandForm& form : kCommands)
        if (form.prefix ? line.starts_with(form.text) : line == form.text) return &form;
    return nullptr;
}

// A number as the command line gives it: leading blanks, an optional sign, digits; anything that is
// not a number in 1..1000 is 0 (so "/go 99999999999" neither overflows nor moves).
int ParseRoomNumber(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0;
    text.remove_prefix(first);
    // std::from_chars accepts a minus but no plus, so the plus is taken off by hand.
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    long long value = 0;
    // Reading stops at the first byte that is not a digit, so "12ab" gives 12. A number too large
    // for long long comes back as an error in ec and ends as 0.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data()) return 0;
    return value >= kGoToFirstRoom && value <= kGoToLastRoom ? static_cast<int>(value) : 0;
}

void SendChatLine(std::uint16_t id, std::string_view text)
{
    CMessage& message = *App().m_pMessage;
    message.SetMessage(id);
    // The text goes out by its byte count, with no terminating zero added here.
    message.Body().PutBytes(text.data(), text.size());
    message.SendMessage1(0, 0);
}

// "[%-12s] %s" of the own nickname and the text, as chat lines and whispers carry it.
std::string BracketedLine(std::string_view text)
{
    // The padding puts the text at a fixed place: "Bob" becomes a bracket, the name, nine blanks,
    // a bracket and a blank, 15 bytes in all. AddChatLine depends on this when it takes bytes 1 to
    // 12 as the sender.
    char head[kNameBufferSize + 4];
    std::snprintf(head, sizeof head, "[%-12s] ", Data().m_szMyName);
    return head + std::string(text);
}

}  // namespace

// Enter and the scroll and browse keys act on key down, so holding a scroll key repeats it. Hot
// keys and macros act on key up, which comes once for each press, so a held key does not fire them
// again and again.
void GWaitMode::OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam)
{
    const int key = static_cast<int>(wParam);
    switch (message) {
    case platform::WM_KEYDOWN:
        if (key == platform::VK_RETURN) {
            if (!DialogOpen()) OnEnter();
        } else if (key == platform::VK_PRIOR) {
            ScrollLog(-kLogShown);
        } else if (key == platform::VK_NEXT) {
            ScrollLog(kLogShown);
        } else if (key == platform::VK_UP || key == platform::VK_DOWN) {
            // With Ctrl the arrows scroll the log by one line; without it they step through the
            // names for the chat line.
            if (CtrlHeld())
                ScrollLog(key == platform::VK_UP ? -1 : 1);
            else
                OnBrowseKey(key == platform::VK_UP);
        }
        break;
    case platform::WM_KEYUP:
        m_iBlink = 0;
        // Ctrl must still be down when the other key is released, otherwise neither a hot key nor
        // a macro runs.
        if (!CtrlHeld()) break;
        for (int i = 0; i < 3; ++i)
            if (key == kHotKeys[i] && m_bRoomActions) PostClickIfEnabled(kHotKeyButtons[i]);
        // F1 to F8 become macro indexes 0 to 7, so F3 is macro 2. The create dialog blocks them.
        if (key >= platform::VK_F1 && key < platform::VK_F1 + kMacroKeys && !m_bCreateDialog)
            OnMacroKey(key - platform::VK_F1);
        break;
    case platform::WM_CHAR: m_iBlink = 0; break;
    case platform::WM_LBUTTONDOWN: OnLeftButtonDown(platform::MouseX(lParam), platform::MouseY(lParam)); break;
    default: break;
    }
}

// The returned view points into m_szInput and holds only until the next ReadInput or ClearInput.
std::string_view GWaitMode::ReadInput()
{
    App().m_pEdit->GetText(m_szInput, sizeof m_szInput);
    return {m_szInput, FieldLength(m_szInput, sizeof m_szInput)};
}

// Empties both the edit control and the copy in m_szInput, so that a later reader of either finds
// no old text.
void GWaitMode::ClearInput()
{
    App().m_pEdit->ClearText();
    std::memset(m_szInput, 0, sizeof m_szInput);
}

// ---- Enter ----

void GWaitMode::OnEnter()
{
    // An own copy, since the view from ReadInput would change with the buffer behind it.
    const std::string line(ReadInput());
    m_bPrefixArmed = 1;
    if (line.empty()) return;
    // Slash lines missing from the command table leave here, ahead of the word filter. Commands in
    // the table go on and are checked like chat.
    if (SendUnknownCommand(line)) {
        ClearInput();
        return;
    }
    CServerData& data = Data();
    // The own nickname is checked as well, because chat lines carry it as their sender; a refused
    // nickname therefore stops every line that gets this far.
    if (CheckAbuse(line.c_str()) || CheckAbuse(data.m_szMyName)) {
        AddStatus(kWaitTextFiltered, kWarningColour);
        ClearInput();
        return;
    }
    // The parser sorts the line by its whisper or guild prefix. Only a line of none of the three
    // kinds handled below reaches RunCommand, as a local command or as plain chat.
    const ChatPrefixLine prefix = ParseChatPrefix(line, data.m_szMyName, data.m_szMyGuild);
    switch (prefix.kind) {
    case ChatPrefix::Whisper:
        SendPrefixLine(prefix);
        if (prefix.complete) m_iChatScroll = kNewestScroll;
        break;
    case ChatPrefix::Guild:
        // An incomplete guild line stays in the input for the player to finish.
        SendPrefixLine(prefix);
        if (!prefix.complete) return;
        break;
    case ChatPrefix::OwnGuild: SendPrefixLine(prefix); break;
    default:
        // Everything else waits while a request is out (the create button is off then).
        if (Buttons().IsEnabled(kButtonCreate)) RunCommand(line, prefix);
        break;
    }
    ClearInput();
}

// Returns true when the line was sent, which tells OnEnter to clear the input and stop. Plain text
// and commands in the table return false.
bool GWaitMode::SendUnknownCommand(std::string_view line)
{
    if (!line.starts_with('/') || FindCommand(line)) return false;
    // A double slash picks the other message and loses one slash: "//abc" goes out as "/abc".
    if (line.starts_with("//"))
        SendChatLine(C_PLAY_COMMAND, line.substr(1));
    else
        SendChatLine(C_WAIT_COMMAND, line);
    return true;
}

void GWaitMode::SendPrefixLine(const ChatPrefixLine& prefix)
{
    // SendChatPrefixLine returns the line to show for what it sent, or an empty string for nothing
    // to show. The whisper colour matters: AddChatLine does not count such a line as ordinary
    // chat, so the grey and friends-only filters leave the echo alone.
    const std::string echo = SendChatPrefixLine(prefix, Data(), *App().m_pMessage, kWaitWhisper);
    if (!echo.empty()) AddChatLine(echo, kWhisperColour);
}

void GWaitMode::RunCommand(std::string_view line, const ChatPrefixLine& prefix)
{
    CGameApp& app = App();
    CServerData& data = Data();
    const int language = app.m_pGameData->m_iLanguage;
    const CommandForm* form = FindCommand(line);
    // No form means plain chat. It is sent with the nickname in front and not added to the log
    // here; the log only jumps to its newest lines.
    if (!form) {
        SendChatLine(C_WAIT_CHAT, BracketedLine(line));
        m_iChatScroll = kNewestScroll;
        return;
    }
    // For "/go 12" this is "12". A whole-line form starts the cut at the very end of the line,
    // which substr allows, and gets an empty argument.
    const std::string_view argument = line.substr(form->prefix ? form->text.size() : line.size());
    switch (form->command) {
    case Command::Help:
        for (int entry = kWaitTextHelpFirst; entry <= kWaitTextHelpLast; ++entry) AddStatus(entry);
        break;
    case Command::Ignore: {
        const std::string id(argument.substr(0, TextPrefixLength(argument, kWireNameSize)));
        // The own name cannot be ignored; the player gets the bad-command text instead.
        if (id == data.m_szMyName) {
            AddStatus(kWaitTextBadCommand);
            break;
        }
        // An empty id would be an entry that ends the list on the next start.
        if (id.empty() || id.find(' ') != std::string::npos) break;
        // The same command adds an id and takes it off again; the result tells which of the two
        // happened.
        const int result = app.m_pGameData->ToggleExcludedId(id);
        // A full list takes nothing in, yet the line reads as for an id added.
        const bool cutOff = result != CGameData::kExcludedRemoved;
        char text[kLogWidth];
        FormatIgnoreToggled(language, id.c_str(), cutOff, text, sizeof text);
        AddChatLine(std::string_view(text), kStatusColour);
        break;
    }
    case Command::GoTo: {
        const int room = ParseRoomNumber(argument);
        // 0 stands for anything outside 1 to 1000, and the command then ends without a word.
        if (room == 0) break;
        AddFormatted(kStatusColour, WaitString(language, kWaitTextGoToRoom), room);
        // Typed numbers start at one and pages at zero: rooms 1 to kPageRooms are on page 0, the
        // next room is on page 1.
        const int page = (room - 1) / kPageRooms;
        SendRoomList(page);
        // The wanted page is noted and marked pending while the request is out. The buttons
        // follow: lobby and user list stay on, the others go off. With the create button off,
        // OnEnter runs no further chat or command, so a second request cannot be typed meanwhile.
        m_iRequestPage = page;
        m_bPagePending = 1;
        Buttons().Enable(kButtonLobby, 1);
        Buttons().Enable(kButtonUserList, 1);
        for (const int id : {kButtonShop, kButtonCreate, kButtonPrevPage, kButtonNextPage, kButtonPrevUsers,
                             kButtonNextUsers, kButtonRoomList, kButtonLogUp, kButtonLogDown, kButtonServer})
            Buttons().Enable(id, 0);
        break;
    }
    case Command::IgnoreList: ListIgnored(); break;
    case Command::Where: {
        // An empty id, or one with a blank in it, is dropped without a text.
        if (argument.empty() || argument.find(' ') != std::string_view::npos) break;
        const std::string id(argument);
        AddFormatted(kStatusColour, WaitString(language, kWaitTextLookingFor), id.c_str());
        // The waiting room's own user list answers first; the server is asked only about somebody
        // who is not in it.
        if (data.HasUser(id.c_str())) {
            AddStatus(kWaitTextInWaitingRoom);
            break;
        }
        CMessage& message = *app.m_pMessage;
        message.SetMessage(C_WAIT_FINDUSER);
        message.Body().PutText(id, kWireNameSize);
        message.SendMessage1(0, 1);
        break;
    }
    case Command::Buddies: FindBuddies(); break;
    case Command::FindByName:
    case Command::FindByGuild: FindGuild(argument, form->command == Command::FindByGuild); break;
    // Uses the prefix that OnEnter has already parsed from this same line.
    case Command::GuildLine: SendPrefixLine(prefix); break;
    }
}

void GWaitMode::ListIgnored()
{
    const CGameData& gameData = *App().m_pGameData;
    const int language = gameData.m_iLanguage;
    // The stored count is brought into the table's range before it serves as the loop bound, so
    // the loop cannot read past the last entry.
    const int count = std::clamp(gameData.m_iExcludedCount, 0, gametables::kExcludedEntries);
    if (count > 0)
        AddFormatted(kStatusColour, WaitString(language, kWaitTextIgnoreCount), count);
    else
        AddStatus(platform::Random() % 2 ? kWaitTextNoIgnoredId : kWaitTextNoIgnoredAlias);
    // An empty line to set the heading apart from the names.
    AddChatLine("", kStatusColour, 0);
    std::string row;
    for (int i = 0; i < count; ++i) {
        char cell[gametables::kExcludedEntrySize + 4];
        // Each id is padded to 14 columns so the rows line up: "Bob" is followed by eleven blanks.
        // The explicit length stops at the end of the entry even if no zero byte closes it.
        std::snprintf(cell, sizeof cell, "%-14.*s", static_cast<int>(FieldLength(gameData.m_aExcluded[i], gametables::kExcludedEntrySize)),
                      gameData.m_aExcluded[i]);
        row += cell;
        // A row goes out after five ids or after the last one, so seven ids make a row of five and
        // a row of two.
        if ((i + 1) % kIgnoredPerLine == 0 || i + 1 == count) {
            AddChatLine(row, kReplyColour);
            row.clear();
        }
    }
}

// Splits the friends in two groups. Those in the waiting room are reported at once from the local
// list; the rest are collected in m_aszBuddies and asked for in a single message.
void GWaitMode::FindBuddies()
{
    CGameApp& app = App();
    CServerData& data = Data();
    const CGameData& gameData = *app.m_pGameData;
    const int language = gameData.m_iLanguage;
    m_iBuddyCount = 0;
    std::memset(m_aszBuddies, 0, sizeof m_aszBuddies);
    const auto consider = [&](const char* row) {
        const std::string_view name(row, FieldLength(row, gametables::kMacroRowSize));
        // Unused rows are empty, and a text with a blank in it cannot be a name, so both are
        // passed over.
        if (name.empty() || name.find(' ') != std::string_view::npos) return;
        char cut[kBuddyNameSize] = {};
        CopyTextCut(cut, sizeof cut, name.data(), name.size());
        if (data.HasUser(cut)) {
            AddFormatted(kStatusColour, WaitString(language, kWaitTextFriendHere), cut);
        } else if (m_iBuddyCount < kBuddies) {
            std::memcpy(m_aszBuddies[m_iBuddyCount++], cut, sizeof cut);
        }
    };
    for (int row = kFirstFriendRow; row < gametables::kOptionTextRows; ++row) consider(gameData.m_aOptionText[row]);
    for (const auto& row : gameData.m_aAddMacro) consider(row);

    // Also the case when every friend found is already here: nothing is left to ask, so no message
    // goes out.
    if (m_iBuddyCount == 0) {
        AddStatus(kWaitTextBuddySearchDone);
        return;
    }
    CMessage& message = *app.m_pMessage;
    message.SetMessage(C_WAIT_FINDBUDDY);
    // The count comes first and must match the number of names that follow it.
    message.Body().PutU8(static_cast<std::uint8_t>(m_iBuddyCount));
    for (int i = 0; i < m_iBuddyCount; ++i) message.Body().PutText(m_aszBuddies[i], kWireNameSize);
    message.SendMessage1(0, 1);
}

void GWaitMode::FindGuild(std::string_view text, bool byGuildName)
{
    CGameApp& app = App();
    CServerData& data = Data();
    const int language = app.m_pGameData->m_iLanguage;
    // Text shorter than two bytes or wider than a wire name is refused before anything is searched
    // or sent.
    if (text.size() < static_cast<std::size_t>(kGuildSearchMin) || text.size() > kWireNameSize) {
        AddStatus(kWaitTextGuildTextLength);
        return;
    }
    const std::string prefix(text);
    AddFormatted(kStatusColour, WaitString(language, kWaitTextGuildSearch), prefix.c_str());
    // Both searches leave their hits in m_aUserIndex, so the loop below has to read them before
    // another search runs. The loop has its own bound, in case more users match than the array
    // holds.
    const int found = byGuildName ? data.FindUsersByGuild(prefix.c_str()) : data.FindUsersByName(prefix.c_str());
    for (int i = 0; i < found && i < CServerData::kMaxUserResults; ++i)
        AddFormatted(kReplyColour, WaitString(language, kWaitTextUserHere), data.m_aUserIndex[i]);
    // The server is asked whether or not somebody here matched.
    CMessage& message = *app.m_pMessage;
    message.SetMessage(byGuildName ? C_WAIT_FINDGUILDNAME : C_WAIT_FINDGUILD);
    message.Body().PutText(prefix, kWireNameSize, byGuildName ? ' ' : '\0');
    message.SendMessage1(0, 1);
}

// ---- macros and browsing ----

void GWaitMode::OnMacroKey(int key)
{
    CGameApp& app = App();
    const std::string_view macro = MacroText(*app.m_pGameData, key);
    // The timing check comes before the tests for an empty macro and the cooldown, so it sees
    // those key presses too.
    if (m_MacroTiming.RefusesMacro(macro, app.m_bMacroAllowed)) {
        AddStatus(kWaitTextNoMacros, kWarningColour);
        return;
    }
    // An unset macro or one pressed during the cooldown is dropped silently.
    if (macro.empty() || m_iMacroCooldown > 0) return;
    DebugPrint("Macro : %.*s \n", static_cast<int>(macro.size()), macro.data());
    // CheckAbuse takes a C string, and a view need not end in a zero byte, hence the copy.
    const std::string text(macro);
    if (CheckAbuse(text.c_str())) {
        AddStatus(kWaitTextFiltered, kWarningColour);
        return;
    }
    // Set only when a line really goes out; a macro stopped by the word filter costs no cooldown.
    m_iMacroCooldown = kMacroCooldownTicks;
    SendChatLine(C_WAIT_CHAT, BracketedLine(text));
}

void GWaitMode::OnBrowseKey(bool up) { BrowseNameRing(*App().m_pEdit, Data(), up ? 1 : -1); }

// ---- clicks ----

void GWaitMode::OnLeftButtonDown(int x, int y)
{
    CGameApp& app = App();
    CServerData& data = Data();
    // The room under the click itself: the pointer may have moved since the hover was last worked out, and
    // the click joins what it was made on.
    int clicked = -1, detail = -1;
    // Both stay -1 when hovering is not allowed or a dialog is open, so such a click cannot join a
    // room further down.
    if (RoomHoverAllowed() && !DialogOpen()) RoomsAt(x, y, clicked, detail);
    // The open detail box has first claim on the click, ahead of the user list and the rooms.
    if (m_iSelectedRoom >= 0 && m_iSelectedRoom < kPageRooms) {
        const int room = m_iSelectedRoom;
        const int x0 = (room % 2) * kRoomColumnStep, y0 = (room / 2) * kRoomRowStep;
        const int members = std::clamp(data.m_aiRoomInfo[room], 0, CServerData::kRoomMembers);
        for (int m = 0; m < members; ++m) {
            const int x1 = x0 + (m % 2) * kMemberColumnStep, y1 = y0 + (m / 2) * kMemberRowStep;
            // Member 3 has x1 = x0 + 120 and y1 = y0 + 29, so it answers to x0 + 165 to x0 + 283
            // across and y0 + 131 to y0 + 157 down.
            if (x <= x1 + kMemberLeft || x >= x1 + kMemberRight || y <= y1 + kMemberTop || y >= y1 + kMemberBottom)
                continue;
            const char* guild = data.m_aRoomMemberGuild[room][m];
            // The upper part of the cell stands for the guild only if the member has one;
            // otherwise the whole cell gives the name.
            const bool onGuild = guild[0] != '\0' && guild[0] != ' ' && y < y1 + kMemberGuildBottom;
            AppendToEntryLine(*app.m_pEdit, onGuild ? guild : data.m_aRoomMembers[room][m], kInputLimit);
            // Leaves before the reset below, so the box stays open and more names can be picked
            // from it.
            return;
        }
    }
    // A click that hit no member closes the detail box. The three go back to -1 together, so no
    // earlier room remains selected or counted towards a new box.
    m_iDetailTicks = -1;
    m_iSelectedRoom = -1;
    m_iDetailRoom = -1;
    if (m_szHoverUser[0]) {
        AppendToEntryLine(*app.m_pEdit, m_szHoverUser, kInputLimit);
        return;
    }

    const int room = clicked;
    // Joining needs a room under the click, room actions allowed and the lobby button on.
    if (room < 0 || room >= kPageRooms || !m_bRoomActions || !Buttons().IsEnabled(kButtonLobby)) return;
    if (!app.m_bGameLoginOk) {
        OpenPictureDialog(kDialogNoLogin, kDialogStays);
        return;
    }
    // Only a room in state 0 can be joined; a click on another does nothing.
    if (data.m_abyRoomState[room] != 0) return;
    // Switched off before the join or the password dialog, so no second room action starts from
    // them meanwhile.
    DisableRoomButtons();
    std::memset(data.m_szRoomTitleIn, 0, sizeof data.m_szRoomTitleIn);
    std::memcpy(data.m_szRoomTitleIn, data.m_aszRoomTitle[room], sizeof data.m_aszRoomTitle[room]);
    if (data.m_abyRoomLocked[room]) {
        m_bPasswordDialog = 1;
        // The room's number is kept, not its place on the page, since SendJoin takes the number.
        m_wPasswordRoom = data.m_awRoomNumber[room];
        m_iHoverRoom = room;   // lit under the dialog: the room the password is for
        app.m_pTextFields->AddField(kFieldPassword, kPasswordFieldX, kPasswordFieldY, kPasswordFieldPicture, kCaretPicture,
                                    kPasswordBytes, 1);
        // The field has to exist before it can take the focus.
        app.m_pTextFields->Focus(kFieldPassword);
        RemoveFilterButtons();
        return;
    }
    // An open room needs no password; clearing the field keeps one from an earlier join out of
    // this one.
    std::memset(data.m_szRoomPassword, 0, sizeof data.m_szRoomPassword);
    SendJoin(data.m_awRoomNumber[room]);
}
