// The waiting room's frame: background, server and filter names, the page of rooms with the detail box
// of the selected one, the chat log, the user list and the chat line with its caret.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/app/game_app.h"
#include "client/base/colours.h"
#include "client/base/text_field.h"
#include "client/screens/server_name.h"
#include "client/screens/wait_mode.h"
#include "client/screens/wait_texts.h"

namespace {

constexpr int kScreenPictures = 1000;
constexpr int kTankPictureBase = 450;
constexpr int kTankX = 340, kTankY = 266;
// Two depths keep the page apart from the detail box: room rows, chat, users and names use
// kDepthContent, while the box and its contents use kDepthDetail, the top of the 16-bit range.
constexpr std::uint16_t kDepthContent = 10000;
constexpr std::uint16_t kDepthDetail = 65535;

constexpr std::uint16_t kBlack = 0;
constexpr std::uint16_t kRed = MakeColor565(255, 0, 0);
constexpr std::uint16_t kYellow = MakeColor565(255, 255, 0);
constexpr std::uint16_t kServerShadow = MakeColor565(0, 0, 54);
constexpr std::uint16_t kIgnoredName = MakeColor565(142, 158, 167);
constexpr std::uint16_t kFriendName = MakeColor565(239, 227, 174);
constexpr std::uint16_t kHoverName = MakeColor565(211, 233, 255);

constexpr int kRoomColumnStep = 248, kRoomRowStep = 51;
constexpr int kStatePicture = 1028, kLimitPicture = 1064, kFlagOnPicture = 1061, kFlagOffPicture = 1062;
constexpr int kLockedPicture = 1074, kOpenPicture = 1075, kHoverFramePicture = 1001;
constexpr int kDetailPicture = 1043, kDetailHoverPicture = 1063;
constexpr int kMarkPictureBase = 200, kGradePictureBase = 100;
constexpr int kCaretPicture = 1003;
constexpr int kMaxCaret = 65535;
constexpr int kCharWidth = 6;
constexpr int kNameChars = 12;
constexpr std::string_view kEventPrefix = "<EVENT>";
// A line must be longer than this for DrawChatLog to cut the seven-byte prefix, so at least two
// bytes of text remain.
constexpr std::size_t kEventLineMin = 8;

CGameApp& App() { return *g_pApp; }
CGraphicsManager& Graphics() { return *g_pApp->m_pGraphics; }

void Text(int x, int y, const char* text, std::uint16_t colour, std::uint16_t depth = kDepthContent, int length = 0)
{
    Graphics().DrawText(x, y, text, colour, depth, nullptr, length);
}

void Picture(int id, int x, int y, std::uint16_t depth = kDepthContent)
{
    Graphics().DrawPicture(id, x, y, depth, 0, nullptr);
}

// Only the first byte decides: an empty field and one that begins with a padding blank both count
// as no guild.
bool HasGuild(const char* guild) { return guild[0] != '\0' && guild[0] != ' '; }

// A guild name in its colour over a black outline drawn at the eight points around it and under it.
void OutlinedText(int x, int y, const char* text, std::uint16_t colour, int colourY, std::uint16_t depth)
{
    // The nine black copies go first and the coloured one last, on top of the middle copy. colourY
    // is separate because the callers differ: the detail box passes the outline's own row, the
    // user list one row lower.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) Text(x + dx, y + dy, text, kBlack, depth);
    Text(x, colourY, text, colour, depth);
}

// Name colour in the lists: ignored users grey, friends yellow, others white.
std::uint16_t NameColour(const char* name)
{
    const CGameData& gameData = *App().m_pGameData;
    // The ignore list is asked first, so a name that is on both lists shows grey.
    if (gameData.FindExcludedId(name)) return kIgnoredName;
    if (gameData.IsFriendName(name)) return kFriendName;
    return GWaitMode::kWhite;
}

// Mark and grade of a member or user, with the grade further right when a mark stands before it.
void MarkAndGrade(int x, int y, std::uint8_t mark, std::uint8_t grade, std::uint16_t depth)
{
    // Mark 0 means no mark and draws nothing; the grade then moves left from x + 12 to x + 6.
    if (mark) Picture(kMarkPictureBase + mark, x, y, depth);
    Picture(kGradePictureBase + grade, x + (mark ? 12 : 6), y, depth);
}

}  // namespace

// Paints back to front, and does nothing while the application is inactive. Room boxes, log and
// users are drawn from the current state in CServerData and the members that the input code sets,
// so a change there shows on the next frame without further work.
void GWaitMode::Draw()
{
    CGameApp& app = App();
    if (!app.m_bActive) return;
    CGraphicsManager& graphics = Graphics();
    const CServerData& data = *app.m_pServerData;
    graphics.BeginFrame(0);
    Picture(kScreenPictures, 0, 0, 0);
    Picture(kTankPictureBase + m_iTankPicture, kTankX, kTankY);

    const std::string server = JoinedServerName(data);
    Text(20, 249, server.c_str(), kServerShadow);
    Text(20, 248, server.c_str(), kWhite);
    // The filter value is added to the first entry number, so the filter names must stand in the
    // text table in the order of the values: filter 2 (friends only) takes the third.
    const char* filterName = WaitString(app.m_pGameData->m_iLanguage, kWaitTextFilterName + app.m_pGameData->m_byChatFilter);
    Text(318, 240, filterName, kBlack);
    Text(317, 239, filterName, kWhite);

    for (int room = 0; room < kPageRooms; ++room)
        if (data.m_abyRoomState[room] != CServerData::kRoomStateEmpty) DrawRoom(room, false);
    // The selected room is drawn a second time, as a detail box, once the page is complete. -1
    // stands for no selection, hence the range test.
    if (m_iSelectedRoom >= 0 && m_iSelectedRoom < kPageRooms) DrawRoom(m_iSelectedRoom, true);

    DrawChatLog();
    DrawUsers();
    if (!DialogOpen()) DrawInput();
}

// Rooms fill two columns row by row. Room 5 is column 1, row 2, so its origin is x0 = 248, y0 =
// 102; every position below is an offset from there. OnLeftButtonDown works out the same origin
// for its hit test.
void GWaitMode::DrawRoom(int room, bool detail)
{
    const CServerData& data = *App().m_pServerData;
    const int x0 = (room % 2) * kRoomColumnStep, y0 = (room / 2) * kRoomRowStep;
    const std::uint16_t depth = detail ? kDepthDetail : kDepthContent;
    if (detail) Picture(kDetailPicture, x0 + 11, y0 + 78, depth);

    char number[16];
    // Room numbers are held from zero and shown from one, the numbering "/go" takes as well.
    std::snprintf(number, sizeof number, "[%3d]", data.m_awRoomNumber[room] + 1);
    Text(x0 + 24, y0 + 84, number, detail || room == m_iHoverRoom ? kRed : kYellow, depth);
    Text(x0 + 56, y0 + 84, data.m_aszRoomTitle[room], kWhite, depth);

    // The room's pictures: on the page under the title, in the detail box at its foot.
    const int y = detail ? y0 + 222 : y0 + 101;
    const int limit = data.m_abyRoomPlayers[room];
    Picture(kStatePicture + data.m_abyRoomState[room], x0 + 22, detail ? y + 1 : y, depth);
    // One picture serves two limits, starting at four players: 4 and 5 give 1064, 6 gives 1065, 8
    // gives 1066.
    Picture(kLimitPicture + (limit - 4) / 2, x0 + 133, y, depth);
    Picture(data.m_abyRoomFlags[room] ? kFlagOnPicture : kFlagOffPicture, x0 + 153, y, depth);
    Picture(data.m_abyRoomLocked[room] ? kLockedPicture : kOpenPicture, x0 + 173, y, depth);

    if (detail) {
        // Members come before the hover picture, which has the same place and depth as the box.
        DrawDetailMembers(room);
        if (room == m_iHoverRoom) Picture(kDetailHoverPicture, x0 + 11, y0 + 78, depth);
    } else if (room == m_iHoverRoom) {
        Picture(kHoverFramePicture, x0 + 11, y0 + 78, depth);
    }
}

void GWaitMode::DrawDetailMembers(int room)
{
    const CServerData& data = *App().m_pServerData;
    const int x0 = (room % 2) * kRoomColumnStep, y0 = (room / 2) * kRoomRowStep;
    // The count comes from the server; the box holds eight members.
    const int members = std::clamp(data.m_aiRoomInfo[room], 0, CServerData::kRoomMembers);
    for (int m = 0; m < members; ++m) {
        // Members fill two columns too: member 3 sits 120 to the right and 29 down. The click test
        // in OnLeftButtonDown repeats these steps, so both must change together.
        const int x1 = x0 + (m % 2) * 120, y1 = y0 + (m / 2) * 29;
        const char* name = data.m_aRoomMembers[room][m];
        const char* guild = data.m_aRoomMemberGuild[room][m];
        const std::uint16_t colour = NameColour(name);
        MarkAndGrade(x1 + 20, y1 + 111, data.m_aRoomMemberMark[room][m], data.m_aRoomMemberGrade[room][m], kDepthDetail);
        // With a guild the cell holds two lines, guild at 104 and name at 117; without one the
        // name stands between them at 111.
        if (HasGuild(guild)) {
            OutlinedText(x1 + 44, y1 + 104, guild, GuildColour(data.m_aRoomMemberColour[room][m]), y1 + 104, kDepthDetail);
            Text(x1 + 44, y1 + 117, name, colour, kDepthDetail, kNameChars);
        } else {
            Text(x1 + 44, y1 + 111, name, colour, kDepthDetail, kNameChars);
        }
    }
}

void GWaitMode::DrawChatLog()
{
    for (int k = 0; k < kLogShown; ++k) {
        const int row = std::clamp(m_iChatScroll, 0, kNewestScroll) + k;
        // A row outside the log comes back empty and is skipped below, before its colour is read.
        std::string_view line = LogLine(row);
        // "<EVENT>Hi" is nine bytes and shows as "Hi"; "<EVENT>H" is only eight and stays whole.
        if (line.size() > kEventLineMin && line.starts_with(kEventPrefix)) line.remove_prefix(kEventPrefix.size());
        if (line.empty()) continue;
        Text(20, 267 + 15 * k, line.data(), m_aiChatColour[row], kDepthContent, static_cast<int>(line.size()));
    }
}

void GWaitMode::DrawUsers()
{
    const CServerData& data = *App().m_pServerData;
    for (int k = 0; k < kUsersPerPage; ++k) {
        CUserNode user;
        data.GetUser(kUsersPerPage * m_iUserPage + k, user);
        // A flag of 255 marks a place with no user. Its row stays blank and the rows after it keep
        // their positions.
        if (user.byFlag == 255) continue;
        const int y = 89 + 29 * k;
        std::uint16_t colour = NameColour(user.szName);
        // Hovering overrides the grey and friend colours. The match is by name, and the empty
        // hover name is ruled out first.
        if (m_szHoverUser[0] && std::strcmp(m_szHoverUser, user.szName) == 0) colour = kHoverName;
        MarkAndGrade(520, y, user.byB, user.byA, kDepthContent);
        if (HasGuild(user.szGuild)) {
            OutlinedText(544, y - 8, user.szGuild, GuildColour(user.byColour), y - 7, kDepthContent);
            Text(544, y + 6, user.szName, colour, kDepthContent, kNameChars);
        } else {
            Text(544, y, user.szName, colour, kDepthContent, kNameChars);
        }
    }
}

void GWaitMode::DrawInput()
{
    CEditHost& edit = *App().m_pEdit;
    char text[kInputBytes];
    edit.GetText(text, sizeof text);
    Text(20, 426, text, kWhite);
    // The caret shows while the blink counter is 0 to 9. Key releases and typed characters set it
    // back to 0, so the caret stays visible during typing.
    if (m_iBlink > 9) return;
    const int caret = edit.GetCaret() > kMaxCaret ? 0 : edit.GetCaret();
    // Each caret step is six pixels wide: caret 5 stands at x = 50.
    const int x = 20 + kCharWidth * caret;
    Picture(kCaretPicture, x, 426, kDepthWidget);
    // The desktop's input method follows the caret.
    edit.MoveWindow(x, 426, 640, 20);
}
