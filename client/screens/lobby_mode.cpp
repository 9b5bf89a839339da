// The lobby level of screen 2: entering and leaving, the notice board, the profile, the lobby's own
// buttons and hot keys, the request lock, and the answers that are not the board's or the ranking's.
#include "client/screens/lobby_mode.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "client/app/game_app.h"
#include "client/base/colours.h"
#include "client/base/text_field.h"
#include "client/net/body_reader.h"
#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/render/display.h"
#include "client/screens/client_version.h"
#include "client/screens/lobby_layout.h"
#include "client/screens/lobby_texts.h"
#include "client/screens/option_block.h"
#include "client/screens/screen_widgets.h"
#include "client/screens/server_name.h"
#include "client/screens/wait_login.h"
#include "platform/window.h"

using namespace lobby;

namespace {

constexpr char kInfoFile[] = "cinfo02.i16";
constexpr char kScreenFile[] = "Lobby!!.i16";
constexpr char kPostFile[] = "post.i16";
constexpr char kPaletteFile[] = "Lobby!!.pal";

constexpr int kDialogX = 320, kDialogY = 240, kDialogSeconds = 3;

// The ids have to match the cases in OnLobbyClick, because a click reaches the code as nothing but
// its id.
constexpr ButtonSpec kLobbyButtons[] = {
    {GLobbyMode::kButtonWait, 0, 452, 1001, 0, 1, lobbytext::kLogin},
    {GLobbyMode::kButtonExit, 572, 452, 1005, 4, 5, lobbytext::kExit},
    {GLobbyMode::kButtonBoard, 91, 452, 1009, 0, 1, lobbytext::kNotice},
    {GLobbyMode::kButtonRanking, 183, 452, 1013, 0, 1, lobbytext::kRanking},
    {GLobbyMode::kButtonOptions, 480, 452, 1017, 0, 1, lobbytext::kOptions},
};
constexpr ButtonSpec kNoticeButtons[] = {
    {GLobbyMode::kButtonNoticeUp, 426, 225, 1098, 0, 1, nullptr},
    {GLobbyMode::kButtonNoticeDown, 426, 380, 1102, 0, 1, nullptr},
};
// Buttons 3, 4 and 5: usable only while no panel is open.
constexpr int kPanelOpeners[] = {GLobbyMode::kButtonBoard, GLobbyMode::kButtonRanking, GLobbyMode::kButtonOptions};
constexpr int kBoardButtonIds[] = {6, 7, 8, 9, 22, 23};
// Shut off by BeginRequest while a post is open. They are not switched back as a list: EndRequest
// leaves their state to SetPostButtons.
constexpr int kPostButtonIdsLocked[] = {10, 11, 12, 13, 14, 15, 16};
constexpr int kRankingButtonIds[] = {18, 19, 20, 21};

// The notice board: five titles, then the notices' texts, each begun by a marker line.
constexpr int kNoticeTitles = 5;
constexpr char kNoticeMarker[] = "[contents]";
// Ten rows starting at y 242 and 16 apart put the last one at 242 + 9 * 16 = 386.
constexpr int kNoticeShownLines = 10;
constexpr int kNoticeTitleX = 25, kNoticeTitleY = 118, kNoticeTitleStep = 20;
constexpr int kNoticeHoverLeft = 24, kNoticeHoverRight = 440, kNoticeHoverTop = 114, kNoticeHoverBottom = 133,
              kNoticeHoverStep = 21;
// Texts are centred on x 221 by moving left 3 pixels a byte, half of kCharWidth: a 40-byte line
// starts at 221 - 120 = 101.
constexpr int kNoticeTextCentre = 221, kNoticeTextY = 242, kNoticeTextStep = 16;
constexpr std::uint16_t kNoticeTitle = MakeColor565(150, 150, 150);
constexpr std::uint16_t kNoticeTitleHover = MakeColor565(250, 200, 200);
constexpr std::uint16_t kNoticeTitleSelected = MakeColor565(250, 250, 250);

// The profile.
constexpr int kProfileX = 512;
constexpr int kServerY = 137, kNameY = 176, kGradeY = 199, kRankY = 240, kMoneyY = 280, kGuildY = 358,
              kGuildMasterY = 397;
constexpr int kGradeMarkX = 538, kGradeNameX = 553;
constexpr std::uint16_t kCyan = MakeColor565(0, 255, 255);
constexpr std::uint16_t kNoGuildGrey = MakeColor565(200, 200, 200);
constexpr char kUnknownNumber[] = "...";

// The guild name's last bytes: a two-byte character may not start after byte 10, a single byte may
// not stand at byte 12.
constexpr int kGuildLastLead = 10;
constexpr int kGuildLastByte = 12;

// Marquees.
constexpr int kMarqueeLeft = 18, kMarqueeStep = 2;
constexpr int kCharWidth = 6;

// Turns the colour code kept beside a notice line into a screen colour. Codes from 5 up fall back
// to white, so an unknown code still gives readable text.
std::uint16_t NoticeColour(std::uint8_t code)
{
    switch (code) {
    case 0: return MakeColor565(0, 0, 0);
    case 1: return MakeColor565(255, 255, 128);
    case 2: return MakeColor565(255, 128, 128);
    case 3: return MakeColor565(0, 128, 255);
    case 4: return MakeColor565(0, 255, 128);
    default: return kWhite;
    }
}

// The count is bounded by the 12-byte wire size, so a name that fills its field does not depend on
// a closing zero.
int NameLength(const char* name) { return static_cast<int>(FieldLength(name, kWireNameSize)); }

}  // namespace

namespace lobby {

// Writes straight into the clip fields all drawing shares, so the object must live just as long as
// the clipped text is being drawn.
CScopedClip::CScopedClip(int left, int right, int top, int bottom)
{
    CGraphicsManager& graphics = *g_pApp->m_pGraphics;
    graphics.m_iClipLeft = left;
    graphics.m_iClipRight = right;
    graphics.m_iClipTop = top;
    graphics.m_iClipBottom = bottom;
}

// Restores the whole frame, not the rectangle that was set before. Two of these must therefore not
// be nested: the inner one would end the outer one's clipping too.
CScopedClip::~CScopedClip()
{
    CGraphicsManager& graphics = *g_pApp->m_pGraphics;
    graphics.m_iClipLeft = 0;
    graphics.m_iClipRight = platform::kFrameWidth;
    graphics.m_iClipTop = 0;
    graphics.m_iClipBottom = platform::kFrameHeight;
}

void SetEnabled(int id, bool on)
{
    CPushButtonList& buttons = *g_pApp->m_pButtons;
    if ((buttons.IsEnabled(id) != 0) != on) buttons.Enable(id, on ? 1 : 0);
}

void ShowDialog(int picture) { g_pApp->m_pDialogs->NewDialog(kDialogX, kDialogY, picture, kDialogSeconds, nullptr, nullptr); }

void DrawText(int x, int y, const char* text, std::uint16_t colour, int length)
{
    g_pApp->m_pGraphics->DrawText(x, y, text, colour, kDepth, nullptr, length);
}

// The black copy has to come first, so that the coloured one covers it and leaves just the lower
// edge showing.
void DrawShadowText(int x, int y, const char* text, std::uint16_t colour, int length)
{
    DrawText(x, y + 1, text, kBlack, length);
    DrawText(x, y, text, colour, length);
}

// Fills the application's one shared message object, so the steps must run in this order and no
// other message may be begun before the send. A null name goes out as an empty one, which still
// takes the full 12 bytes.
void SendName(std::uint16_t id, const char* name)
{
    CMessage& message = *g_pApp->m_pMessage;
    message.SetMessage(id);
    message.Body().PutText(name ? name : "", kWireNameSize);
    message.SendMessage1(0, 1);
}

}  // namespace lobby

// Loads the pictures and buttons, puts the panel flags back to closed, then asks the server for
// the ranking and the money. The state is reset before the requests go out, so that an answer
// meets a lobby that is already set up.
void GLobbyMode::SetGameMode()
{
    CGameApp& app = *g_pApp;
    CServerData& data = *app.m_pServerData;
    app.m_iInfoFrames = 4 * app.m_pGraphics->LoadPictureFile(kInfoPictures, kInfoFile);
    app.m_pGraphics->LoadPictureFile(kScreenPictures, kScreenFile);
    app.m_pGraphics->LoadPictureFile(kPostPictures, kPostFile);
    // If the colour table can't be loaded, the display keeps the palette it had.
    if (app.m_pGraphics->LoadColorTable(kPaletteFile))
        app.m_pDisplay->SetPalette(reinterpret_cast<const std::uint8_t*>(app.m_pGraphics->m_aPalette.data()));

    AddButtons(kLobbyButtons);
    AddButtons(kNoticeButtons);

    m_bBoardOpen = m_bPostOpen = m_bRankingOpen = m_bWriteMode = m_bEditing = 0;
    m_bIdle = 1;
    m_iHoverRow = -1;
    m_iPostNumber = -1;
    m_iClickCooldown = 0;
    // -1 means not known yet, and DrawProfile shows it as "...". The money is filled in when
    // S_WAIT_SHOP arrives.
    m_iOwnRank = m_iMoneyShown = -1;
    m_iHoverNotice = m_iSelectedNotice = m_iNoticeScroll = 0;
    m_iSendCountdown = -1;
    // The search name starts out as the player's own name.
    CopyTextField(m_szSearchName, sizeof m_szSearchName, {data.m_szMyName, FieldLength(data.m_szMyName, kNameBufferSize)});
    m_iRankDateX = kRankDateStart;
    m_iMarqueeX = kMarqueeStart;
    // The marquee starts over once its last character has passed x 18. A text of 40 bytes gives 18
    // - 6 * 40 = -222; starting at 620 and moving 2 a tick, it first falls below that after 422
    // ticks.
    m_iMarqueeMinX =
        kMarqueeLeft - kCharWidth * static_cast<int>(std::strlen(lobbytext::BoardMarquee(app.m_pGameData->m_iLanguage)));
    data.m_aRanking.m_bReverse = 0;

    // Asks for the ranking around the player's own name; the answer comes back through
    // ProcessMessage. The grade below is taken from data already held, so the profile can show it
    // without waiting.
    SendName(C_LOBY_RANKING, data.m_szMyName);
    m_iGrade = data.m_byMyRank;
    app.m_pMessage->SetMessage(C_WAIT_SHOP);
    app.m_pMessage->SendMessage1(0, 0);

    // The flag is not cleared on entry, so coming back to the lobby does not repeat the check or
    // its dialog.
    if (!m_bGuildChecked) {
        m_bGuildChecked = 1;
        CheckGuildName();
    }
}

// Walks the guild name by characters, not bytes, and cuts it in place at the first one that would
// not fit in 12 bytes. The shared server data is changed, so the profile then draws the shortened
// name.
void GLobbyMode::CheckGuildName()
{
    CServerData& data = *g_pApp->m_pServerData;
    char* guild = data.m_szMyGuild;
    bool cut = false;
    for (int i = 0; i < static_cast<int>(kNameBufferSize) && guild[i] != '\0';) {
        const bool lead = (static_cast<unsigned char>(guild[i]) & 0x80u) != 0;
        // A two-byte character at 10 fills bytes 10 and 11 and is kept; one at 11 would reach byte
        // 12, so the name ends at length 11. A single byte is kept up to 11 and cut at 12.
        if ((lead && i > kGuildLastLead) || (!lead && i >= kGuildLastByte)) {
            guild[i] = '\0';
            cut = true;
            break;
        }
        i += lead ? 2 : 1;
    }
    if (!cut) return;
    // The dialog depends on whether the player is the guild's master, judged by comparing the two
    // names over their 12 wire bytes.
    const bool ownGuild = std::strncmp(data.m_szMyGuildMaster, data.m_szMyName, kWireNameSize) == 0;
    ShowDialog(ownGuild ? kDialogGuildOwnName : kDialogGuildOtherName);
}

// The edit line is released first, so that a key the post editor had taken does not leave it
// blocked on the next screen. The three picture bases are those SetGameMode loaded.
void GLobbyMode::EndGameMode()
{
    ReleaseEditLine();
    LeaveScreenWidgets({kInfoPictures, kScreenPictures, kPostPictures});
}

// Locks the lobby while an answer is awaited. Exit and wait are locked for kRequestLockTicks, the
// other buttons until EndRequest. A panel's buttons are touched only while that panel is open.
// Every path that handles the answer must call EndRequest or leave the lobby.
void GLobbyMode::BeginRequest()
{
    CPushButtonList& buttons = *g_pApp->m_pButtons;
    m_bIdle = 0;
    buttons.EnableFor(kButtonExit, 0, kRequestLockTicks);
    buttons.EnableFor(kButtonWait, 0, kRequestLockTicks);
    for (const int id : kPanelOpeners) buttons.Enable(id, 0);
    if (m_bBoardOpen)
        for (const int id : kBoardButtonIds) buttons.Enable(id, 0);
    if (m_bPostOpen)
        for (const int id : kPostButtonIdsLocked) buttons.Enable(id, 0);
    if (m_bRankingOpen)
        for (const int id : kRankingButtonIds) buttons.Enable(id, 0);
}

// Works out the button states from the panels open now instead of restoring remembered ones. A
// caller that opens or closes a panel must therefore set its flag before calling this.
void GLobbyMode::EndRequest()
{
    CPushButtonList& buttons = *g_pApp->m_pButtons;
    m_bIdle = 1;
    buttons.Enable(kButtonExit, 1);
    buttons.Enable(kButtonWait, 1);
    const int noPanel = !m_bBoardOpen && !m_bRankingOpen;
    for (const int id : kPanelOpeners) buttons.Enable(id, noPanel);
    // With a post open on top, the board's buttons stay off and the post's own are set below.
    if (m_bBoardOpen && !m_bPostOpen) EnableBoardButtons(1);
    if (m_bRankingOpen)
        for (const int id : kRankingButtonIds) buttons.Enable(id, 1);
    if (m_bPostOpen) SetPostButtons();
}

// One tick of the lobby. The cool-down and the hover rows are brought up to date before
// HandleEvents, so that clicks are judged against this tick's state.
void GLobbyMode::Update()
{
    CGameApp& app = *g_pApp;
    if (m_iClickCooldown > 0) --m_iClickCooldown;

    // Runs once until the flag is cleared elsewhere. Options are requested only if those held
    // belong to another id. The lock is taken in that branch alone, since without a request no
    // S_OPTION_LOAD answer would come to release it.
    if (!app.m_bLobbyRequested) {
        app.m_bLobbyRequested = 1;
        CGameData& data = *app.m_pGameData;
        if (std::strncmp(app.m_pServerData->m_szMyId, data.m_szOptionOwner, sizeof data.m_szOptionOwner) != 0) {
            BeginRequest();
            app.m_pMessage->SetMessage(C_OPTION_LOAD);
            app.m_pMessage->Body().PutU16(ClientVersionWord());
            app.m_pMessage->SendMessage1(0, 0);
        }
        // The owner is overwritten whether or not a request was sent, so a match counts for this
        // one pass only.
        CopyTextField(data.m_szOptionOwner, sizeof data.m_szOptionOwner, " ");
    }

    m_iBlink = (m_iBlink + 1) % 20;
    const int caret = app.m_pEdit->GetCaret();
    // The caret column is used for the post's lines, so a position outside 0 to kLineBytes is
    // taken as column 0.
    m_iCaretCol = caret >= 0 && caret <= CPostEditor::kLineBytes ? caret : 0;

    UpdateSendWait();

    if (m_bRankDateShown) {
        m_iRankDateX -= kMarqueeStep;
        if (m_iRankDateX < m_iRankDateMinX) m_iRankDateX = kRankDateStart;
    }
    m_iMarqueeX -= kMarqueeStep;
    if (m_iMarqueeX < m_iMarqueeMinX) m_iMarqueeX = kMarqueeStart;

    UpdateBoardHover();
    UpdateNoticeHover();
    UpdateHeldScroll();
    HandleEvents();
}

// Starts from -1 on every tick, so an open panel or a cursor outside the list leaves no title
// hovered, and OnWindowMessage then selects none. The bounds are exclusive: title 0 covers y 115
// to 132, title 1 covers 136 to 153, and 134 belongs to neither.
void GLobbyMode::UpdateNoticeHover()
{
    m_iHoverNotice = -1;
    if (m_bRankingOpen || m_bBoardOpen) return;
    const int x = g_pApp->m_pCursor->m_iX, y = g_pApp->m_pCursor->m_iY;
    if (x < kNoticeHoverLeft || x > kNoticeHoverRight) return;
    for (int k = 0; k < kNoticeTitles; ++k)
        if (y > kNoticeHoverTop + kNoticeHoverStep * k && y < kNoticeHoverBottom + kNoticeHoverStep * k) m_iHoverNotice = k;
}

void GLobbyMode::HandleEvents()
{
    CUiEventQueue& events = *g_pApp->m_pEvents;
    while (CUiEvent* event = events.Peek()) {
        // Kind and id are copied out because the event must not be read after Remove. Removing it
        // before handling also keeps a handler that posts new events from meeting this one again.
        const int kind = event->m_nKind, id = event->m_nId;
        events.Remove(event);
        if (kind == kUiEventClick) {
            // Clicks during the cool-down are lost.
            if (m_iClickCooldown > 0) continue;
            // Set before the click is handled, so a second click waiting in the same tick is
            // dropped. The two field events are not held back by it.
            m_iClickCooldown = kClickCooldown;
            HandleClick(id);
        } else if (kind == kUiEventFieldsDone) {
            OnFieldsDone();
        } else if (kind == kUiEventFieldEscape) {
            OnFieldEscape();
        }
    }
}

// Routes by ranges of ids, so the buttons of a group must keep consecutive numbers. Search and
// refresh lie outside the board's run and are named one by one. An id that fits no group is
// ignored.
void GLobbyMode::HandleClick(int id)
{
    if (id >= kButtonExit && id <= kButtonOptions)
        OnLobbyClick(id);
    else if ((id >= kButtonBoardClose && id <= kButtonOlderPage) || id == kButtonBoardSearch || id == kButtonBoardRefresh)
        OnBoardClick(id);
    else if (id >= kButtonPostPrev && id <= kButtonPostScrollDown)
        OnPostClick(id);
    else if (id >= kButtonRankPrev && id <= kButtonRankNext)
        OnRankingClick(id);
}

void GLobbyMode::OnLobbyClick(int id)
{
    CGameApp& app = *g_pApp;
    switch (id) {
    case kButtonExit: app.m_bClosing = 1; break;
    case kButtonWait:
        // The lock ends with the S_LOBY_WAIT answer: a refusal calls EndRequest, an acceptance
        // changes the screen.
        BeginRequest();
        app.m_pMessage->SetMessage(C_LOBY_WAIT);
        app.m_pMessage->SendMessage1(0, 0);
        break;
    case kButtonBoard: OpenBoard(); break;
    case kButtonRanking: OpenRanking(); break;
    case kButtonOptions: app.RequestMode(kModeOption); break;
    default: break;
    }
}

void GLobbyMode::RemoveNoticeButtons() { RemoveButtons(kNoticeButtons); }

void GLobbyMode::AddNoticeButtons() { AddButtons(kNoticeButtons); }

// Takes the server's answers. The short ones are handled here, with their size checked before the
// body is read; the board's and the ranking's are passed on with their size.
void GLobbyMode::ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body)
{
    CGameApp& app = *g_pApp;
    CServerData& data = *app.m_pServerData;
    switch (id) {
    case S_OPTION_LOAD:
        ApplyOptionLoad(body, static_cast<std::size_t>(size));
        // The options are applied before the lock that Update took is released, so the buttons
        // come back with the loaded settings in place.
        EndRequest();
        break;
    case S_LOBY_QUIT:
        if (size < 1) break;
        // Only the value 1 is a refusal; any other first byte closes the client.
        if (body[0] == 1)
            ShowDialog(kDialogRefused);
        else
            app.m_bClosing = 1;
        break;
    case S_LOBY_WAIT:
        if (size < 1) break;
        if (body[0] != 0) {
            ShowDialog(kDialogRefused);
            EndRequest();
        } else {
            // The old room list is emptied before the change of screen, so that the wait screen
            // does not start with stale rooms. The buttons stay locked, as the lobby is being
            // left.
            data.ClearRoomList();
            app.RequestMode(kModeWait);
        }
        break;
    case S_WAIT_LOGIN: OnWaitLogin(app, body, size); break;
    case S_WAIT_SHOP: {
        CBodyReader reader(body, static_cast<std::size_t>(size));
        const std::int32_t money = reader.ReadI32();
        // A body too short for the number changes nothing, and the profile keeps what it showed.
        if (reader.Failed()) break;
        data.m_iShopMoney = money;
        // -1 is stored as the shop's answer but is not an amount, so the player's money and the
        // figure on screen stay as they were.
        if (money != -1) {
            data.SetMoney(money);
            m_iMoneyShown = data.GetMoney();
        }
        break;
    }
    case S_LOBY_BOARDLIST: OnBoardList(body, size); break;
    case S_LOBY_BOARDREAD: OnPostRead(body, size); break;
    case S_LOBY_BOARDDELETE: OnPostDeleted(body, size); break;
    case S_LOBY_BOARDWRITE: OnPostWritten(body, size); break;
    case S_LOBY_RANKING: OnRanking(body, size); break;
    case S_LOBY_RANKDATE: OnRankDate(body, size); break;
    default: break;
    }
}

bool GLobbyMode::CtrlHeld() const { return g_pApp->m_hWnd->IsKeyHeld(platform::VK_CONTROL); }

// Hot keys go through the same event queue as the mouse, so they obey the same cool-down, and a
// button locked by BeginRequest can't be reached by its key.
void GLobbyMode::PostClickIfEnabled(int id)
{
    if (g_pApp->m_pButtons->IsEnabled(id)) g_pApp->m_pEvents->Post(kUiEventClick, id, 0);
}

void GLobbyMode::OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam)
{
    switch (message) {
    case platform::WM_LBUTTONDOWN: {
        const int x = platform::MouseX(lParam), y = platform::MouseY(lParam);
        // The notice is chosen by the row the last Update found under the cursor, not by this
        // message's x and y. Its text starts again from the top.
        if (!m_bBoardOpen && !m_bRankingOpen && m_iHoverNotice >= 0) {
            m_iSelectedNotice = m_iHoverNotice;
            m_iNoticeScroll = 0;
        }
        OnBoardMouseDown(x, y);
        break;
    }
    case platform::WM_KEYDOWN:
        // While a post is being edited its keys go to the editor; when it is only being read they
        // scroll it. With no post open, key presses do nothing here and the lobby acts on
        // releases.
        if (m_bPostOpen && m_bEditing)
            OnPostKeyDown(static_cast<int>(wParam));
        else if (m_bPostOpen)
            OnPostScrollKey(static_cast<int>(wParam));
        break;
    case platform::WM_CHAR:
        if (m_bPostOpen && m_bEditing) OnPostChar();
        break;
    case platform::WM_KEYUP: OnKeyUp(static_cast<int>(wParam)); break;
    default: break;
    }
}

// Control has to be still held when the letter is released. The hot keys only queue a click, so
// the panel flags tested further down are those from before the key: Ctrl+N does not also reach
// the board it is about to open.
void GLobbyMode::OnKeyUp(int key)
{
    const bool ctrl = CtrlHeld();
    // A key the editor took is over: the edit line takes keys again.
    ReleaseEditLine();
    if (ctrl && !m_bPostOpen) {
        switch (key) {
        case 'N': PostClickIfEnabled(kButtonBoard); break;
        case 'O': PostClickIfEnabled(kButtonOptions); break;
        case 'R': PostClickIfEnabled(kButtonRanking); break;
        case 'X': PostClickIfEnabled(kButtonExit); break;
        default: break;
        }
    }
    if (m_bRankingOpen) OnRankingKeyUp(key, ctrl);
    if (m_bBoardOpen) OnBoardKeyUp(key, ctrl);
}

// Paints from back to front. The board replaces the notices and the profile, while the ranking is
// drawn over them, and an open post comes after the board so that it lies on top.
void GLobbyMode::Draw()
{
    CGameApp& app = *g_pApp;
    if (!app.m_bActive) return;
    app.m_pGraphics->BeginFrame(0);
    app.m_pGraphics->DrawPicture(kScreenPictures, 0, 0, 0, 0, nullptr);
    if (!m_bBoardOpen) {
        DrawNotices();
        DrawProfile();
    } else {
        DrawBoard();
    }
    if (m_bPostOpen) DrawPost();
    if (m_bRankingOpen) DrawRanking();
}

void GLobbyMode::SelectedNoticeLines(int& first, int& count) const
{
    const CServerData& data = *g_pApp->m_pServerData;
    // The received line count is capped at the array's size, so the loop can't run past its end.
    const int lines = std::min(data.m_iNoticeLines, CServerData::kNoticeLines);
    first = count = 0;
    int notice = -1;
    for (int i = kNoticeTitles; i < lines; ++i) {
        if (std::strncmp(data.m_aNoticeLines[i], kNoticeMarker, CServerData::kNoticeWidth) == 0) {
            if (++notice > m_iSelectedNotice) return;
            first = i + 1;
            continue;
        }
        if (notice == m_iSelectedNotice) ++count;
    }
}

// Also does the scrolling, one line for each frame drawn while a button is held. Moving down has
// no limit of its own: it relies on the button being disabled at the end of this method once the
// last line shows.
void GLobbyMode::DrawNotices()
{
    CGameApp& app = *g_pApp;
    const CServerData& data = *app.m_pServerData;
    CPushButtonList& buttons = *app.m_pButtons;
    if (buttons.GetState(kButtonNoticeUp) == CPushButton::kPressed && m_iNoticeScroll > 0) --m_iNoticeScroll;
    if (buttons.GetState(kButtonNoticeDown) == CPushButton::kPressed) ++m_iNoticeScroll;
    // Fewer than five lines means the titles are incomplete, so nothing is drawn and the scroll
    // buttons keep their state.
    if (data.m_iNoticeLines <= kNoticeTitles - 1) return;

    for (int k = 0; k < kNoticeTitles; ++k) {
        // Selection wins over hover, so the chosen title keeps its colour under the cursor.
        const std::uint16_t colour =
            k == m_iSelectedNotice ? kNoticeTitleSelected : k == m_iHoverNotice ? kNoticeTitleHover : kNoticeTitle;
        DrawText(kNoticeTitleX, kNoticeTitleY + kNoticeTitleStep * k, data.m_aNoticeLines[k], colour);
    }
    int first = 0, count = 0;
    SelectedNoticeLines(first, count);
    for (int n = 0; n < count; ++n) {
        const int row = n - m_iNoticeScroll;
        if (row < 0 || row >= kNoticeShownLines) continue;
        const char* line = data.m_aNoticeLines[first + n];
        const int length = static_cast<int>(FieldLength(line, CServerData::kNoticeWidth));
        DrawText(kNoticeTextCentre - 3 * length, kNoticeTextY + kNoticeTextStep * row, line,
                 NoticeColour(data.m_abyNoticeColour[first + n]), length);
    }
    SetEnabled(kButtonNoticeUp, m_iNoticeScroll > 0);
    SetEnabled(kButtonNoticeDown, count - 1 - m_iNoticeScroll > kNoticeShownLines - 1);
}

// Draws from the lobby's own copies of rank, grade and money and from the shared server data. It
// asks for nothing itself, so values still on their way show as "...".
void GLobbyMode::DrawProfile()
{
    CGameApp& app = *g_pApp;
    const CServerData& data = *app.m_pServerData;
    char number[16];

    const std::string server = JoinedServerName(data);
    DrawShadowText(kProfileX, kServerY, server.c_str(), kCyan);
    DrawShadowText(kProfileX, kNameY, data.m_szMyName, kCyan, NameLength(data.m_szMyName));
    if (m_iOwnRank == -1)
        std::snprintf(number, sizeof number, "%s", kUnknownNumber);
    else
        std::snprintf(number, sizeof number, "%d", m_iOwnRank);
    DrawShadowText(kProfileX, kRankY, number, kCyan);
    // A grade without a name gets neither text nor mark, which also keeps an unknown grade from
    // picking a wrong picture.
    if (const char* grade = lobbytext::GradeName(m_iGrade)) {
        app.m_pGraphics->DrawPicture(kRankMarkPictures + m_iGrade, kGradeMarkX, kGradeY, kDepth, 0, nullptr);
        DrawShadowText(kGradeNameX, kGradeY, grade, kCyan);
    }
    if (m_iMoneyShown == -1)
        std::snprintf(number, sizeof number, "%s", kUnknownNumber);
    else
        std::snprintf(number, sizeof number, "%d", m_iMoneyShown);
    DrawShadowText(kProfileX, kMoneyY, number, kCyan);

    const int guildLength = static_cast<int>(FieldLength(data.m_szMyGuild, kNameBufferSize));
    if (guildLength > 0) {
        // Four black copies, shifted by up to one pixel left and up, edge the guild name so that
        // it stays readable in its own colour. The coloured text must come last to cover the
        // unshifted copy.
        for (const int dx : {-1, 0})
            for (const int dy : {-1, 0}) DrawText(kProfileX + dx, kGuildY + dy, data.m_szMyGuild, kBlack, guildLength);
        DrawText(kProfileX, kGuildY, data.m_szMyGuild, GuildColour(data.m_byMyGuildColour), guildLength);
        DrawShadowText(kProfileX, kGuildMasterY, data.m_szMyGuildMaster, kCyan, NameLength(data.m_szMyGuildMaster));
    } else {
        DrawShadowText(kProfileX, kGuildY, lobbytext::kNoGuild, kNoGuildGrey);
        DrawShadowText(kProfileX, kGuildMasterY, lobbytext::kNoGuild, kNoGuildGrey);
    }
}
