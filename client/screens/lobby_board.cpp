// The lobby's message board: pages of 15 posts, paging, search and refresh; the post view and its
// editor; the new-post send wait; the board's answers.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "client/app/game_app.h"
#include "client/base/text_field.h"
#include "client/data/word_filter.h"
#include "client/net/body_reader.h"
#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/screens/lobby_layout.h"
#include "client/screens/lobby_mode.h"
#include "client/screens/lobby_texts.h"
#include "client/sound/sound_system.h"
#include "client/variant/build_profile.h"
#include "platform/clock.h"

using namespace lobby;

namespace {

// Opening, locking and closing the board all go through this table, so a new button needs a row
// here and a case in OnBoardClick.
constexpr ButtonSpec kBoardButtons[] = {
    {GLobbyMode::kButtonBoardClose, 507, 401, 1022, 4, 5, lobbytext::kExit},
    {GLobbyMode::kButtonWrite, 84, 401, 1026, 0, 1, lobbytext::kPublish},
    {GLobbyMode::kButtonNewerPage, 291, 398, 1030, 2, 3, lobbytext::kPrevious},
    {GLobbyMode::kButtonOlderPage, 395, 398, 1034, 2, 3, lobbytext::kNext},
    {GLobbyMode::kButtonBoardSearch, 170, 401, 1068, 2, 3, lobbytext::kSearch},
    {GLobbyMode::kButtonBoardRefresh, 350, 399, 1094, 2, 3, lobbytext::kRefresh},
};
constexpr ButtonSpec kPostButtons[] = {
    {GLobbyMode::kButtonPostPrev, 552, 109, 1039, 2, 3, lobbytext::kPrevious},
    {GLobbyMode::kButtonPostNext, 552, 144, 1059, 2, 3, lobbytext::kNext},
    {GLobbyMode::kButtonPostDelete, 552, 217, 1043, 2, 3, lobbytext::kDelete},
    {GLobbyMode::kButtonPostEdit, 552, 247, 1047, 2, 3, lobbytext::kEdit},
    {GLobbyMode::kButtonPostSend, 552, 325, 1051, 0, 1, lobbytext::kSend},
    {GLobbyMode::kButtonPostClose, 552, 353, 1055, 4, 5, lobbytext::kExit},
    {GLobbyMode::kButtonPostScrollUp, 528, 93, 1084, 2, 3, nullptr},
    {GLobbyMode::kButtonPostScrollDown, 528, 259, 1088, 2, 3, nullptr},
};
// The buttons a post being written or edited has no use for.
constexpr int kPostViewButtons[] = {GLobbyMode::kButtonPostPrev,  GLobbyMode::kButtonPostDelete,
                                    GLobbyMode::kButtonPostEdit,  GLobbyMode::kButtonPostNext,
                                    GLobbyMode::kButtonPostScrollUp, GLobbyMode::kButtonPostScrollDown};

// Place, picture and text limit of one input field; AddField supplies the caret picture they
// share.
struct FieldSpec {
    int id;
    int x, y;
    int picture;
    int limit;
};
constexpr int kFieldCaret = 1080;
constexpr FieldSpec kTitleField = {GLobbyMode::kFieldTitle, 95, 105, 1082, 50};
constexpr FieldSpec kNumberField = {GLobbyMode::kFieldPostNumber, 250, 155, 1092, 12};
constexpr FieldSpec kWriterField = {GLobbyMode::kFieldWriter, 250, 199, 1093, 12};

void AddField(const FieldSpec& f) { g_pApp->m_pTextFields->AddField(f.id, f.x, f.y, f.picture, kFieldCaret, f.limit, 0); }

// The board list.
constexpr int kRowLeft = 14, kRowRight = 624, kRowTop = 128, kRowBottom = 145, kRowStep = 18;
constexpr int kRowTextY = 131;
constexpr int kNumberX = 18, kWriterX = 80, kTitleX = 172, kDateX = 491, kCountX = 598;
constexpr int kBoardPanelX = 5, kBoardPanelY = 72;
constexpr int kMarqueeY = 86, kMarqueeClipLeft = 18, kMarqueeClipRight = 620, kMarqueeClipTop = 86, kMarqueeClipBottom = 100;

// The post view.
constexpr int kPostPanelX = 18, kPostPanelY = 75;
constexpr int kHeaderY = 97, kTitleLineY = 112;
constexpr int kNumberTextX = 43, kIdTextX = 180, kDateTextX = 360, kTitleTextX = 43, kCountTextX = 426;
constexpr std::size_t kIdTextBytes = 19;
constexpr int kLineX = 36, kLineY = 140, kLineStep = 12, kCharWidth = 6;
constexpr int kEditLeft = 37, kEditRight = 514, kEditTop = 141, kEditBottom = 379;
// One character width left of kLineX, so a click puts the caret behind the character it hits: x =
// 40 lies on the first character, and (40 - 30) / 6 gives column 1.
constexpr int kCaretColumnOffset = 30;
constexpr int kEditWindowWidth = 640, kEditWindowHeight = 20;
constexpr int kBlinkShown = 10;

// The send wait of a new post: 600 ticks and more than 30 seconds; a pause of more than 5 seconds
// between two ticks starts it over.
constexpr std::uint32_t kSendWaitMs = 30000;
constexpr std::uint32_t kPauseMs = 5000;

// Stands in for a post number: a list request with it asks for the newest page, and a write
// request with it carries a new post.
constexpr std::int32_t kNewestPost = -1;
constexpr std::uint8_t kWriteBusy = 255;

// A number of -1 marks an empty row; OpenBoard sets it in every row before the first list arrives.
bool RowFilled(int row) { return g_pApp->m_pServerData->m_aBoard.m_aiNumber[row] != -1; }

std::int32_t NextNumber(std::int32_t number)
{
    // The number after the newest post, wrapping as the 32-bit field does.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(number) + 1u);
}

}  // namespace

// Turns the typed number into a list start. A list is asked for by the number after its first
// wanted post, so "100" gives 101. An empty text, a text without digits and "0" all give -1, the
// newest page.
std::int32_t GLobbyMode::SearchStartNumber(const char* typed)
{
    // atoi's reading (blanks, a sign, digits), but a number past the 32-bit range is held at its edge.
    const char* p = typed ? typed : "";
    while (*p == ' ' || *p == '\t') ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max() - 1;   // n + 1 stays in range
    constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kDigitsCap = std::int64_t{1} << 40;                      // past either edge
    std::int64_t n = 0;
    // Capped after each digit, so n * 10 stays within 64 bits however long the typed number is.
    for (; *p >= '0' && *p <= '9'; ++p) n = std::min<std::int64_t>(n * 10 + (*p - '0'), kDigitsCap);
    // "2147483647" is held at 2147483646 here, and the + 1 below then still fits the 32-bit
    // result.
    n = std::clamp<std::int64_t>(negative ? -n : n, kLow, kHigh);
    return n == 0 ? kNewestPost : static_cast<std::int32_t>(n + 1);
}

// A null name goes out as an empty name field, the same as when no search is active.
void GLobbyMode::SendBoardList(std::int32_t number, const char* name)
{
    CMessage& message = *g_pApp->m_pMessage;
    message.SetMessage(C_LOBY_BOARDLIST);
    message.Body().PutI32(number);
    message.Body().PutText(name ? name : "", kWireNameSize);
    message.SendMessage1(0, 1);
}

void GLobbyMode::SendPostRequest(std::uint16_t id, std::int32_t number)
{
    CMessage& message = *g_pApp->m_pMessage;
    message.SetMessage(id);
    message.Body().PutI32(number);
    // Reading and paging carry the current search name along, so a request made from search
    // results still names the writer that was searched for. A delete sends the number alone.
    if (id != C_LOBY_BOARDDELETE) message.Body().PutText(m_szSearchName, kWireNameSize);
    message.SendMessage1(0, 1);
}

void GLobbyMode::OpenBoard()
{
    CBoardPage& page = g_pApp->m_pServerData->m_aBoard;
    m_bBoardOpen = 1;
    // Until the answer comes no row counts as filled, so posts left from an earlier visit cannot
    // be hovered, opened or paged from.
    std::fill(std::begin(page.m_aiNumber), std::end(page.m_aiNumber), -1);
    RemoveNoticeButtons();
    for (const int id : {kButtonBoard, kButtonRanking, kButtonOptions}) g_pApp->m_pButtons->Enable(id, 0);
    AddButtons(kBoardButtons);
    m_iMarqueeX = kMarqueeStart;
    BeginRequest();
    // A search from an earlier visit must not carry over into the paging of this one.
    std::memset(m_szSearchName, 0, sizeof m_szSearchName);
    SendBoardList(kNewestPost, nullptr);
}

// Undoes OpenBoard: the three lobby buttons and the notice buttons come back, so a button that is
// disabled there has to be enabled here.
void GLobbyMode::CloseBoard()
{
    m_bBoardOpen = 0;
    RemoveButtons(kBoardButtons);
    for (const int id : {kButtonBoard, kButtonRanking, kButtonOptions}) g_pApp->m_pButtons->Enable(id, 1);
    AddNoticeButtons();
}

void GLobbyMode::EnableBoardButtons(int on) { EnableButtons(kBoardButtons, on); }

void GLobbyMode::OnBoardClick(int id)
{
    const CBoardPage& page = g_pApp->m_pServerData->m_aBoard;
    switch (id) {
    case kButtonBoardClose: CloseBoard(); break;
    case kButtonWrite: OpenWriter(); break;
    case kButtonNewerPage:
        // With an empty first row there is no post number to page from.
        if (!RowFilled(0)) break;
        BeginRequest();
        SendPostRequest(C_LOBY_BOARDNEXT, page.m_aiNumber[0]);
        break;
    case kButtonOlderPage:
        // A page whose last row is empty is taken as the end of the list. Otherwise that row's
        // number becomes the next list start, and the search name goes with it so that paging
        // stays within the search.
        if (!RowFilled(CBoardPage::kRows - 1)) break;
        BeginRequest();
        SendBoardList(page.m_aiNumber[CBoardPage::kRows - 1], m_szSearchName);
        break;
    case kButtonBoardSearch: StartBoardSearch(); break;
    case kButtonBoardRefresh:
        BeginRequest();
        SendBoardList(kNewestPost, nullptr);
        break;
    default: break;
    }
}

// BeginRequest is called although nothing is sent yet, which keeps the board locked while the two
// fields are open. OnFieldEscape lifts this again; FinishBoardSearch goes on to a real request.
void GLobbyMode::StartBoardSearch()
{
    BeginRequest();
    AddField(kNumberField);
    AddField(kWriterField);
    g_pApp->m_pTextFields->Focus(kFieldPostNumber);
}

void GLobbyMode::FinishBoardSearch()
{
    CTextFieldList& fields = *g_pApp->m_pTextFields;
    char number[CTextField::kTextBytes] = {};
    char writer[kNameBufferSize] = {};
    fields.GetText(kFieldPostNumber, number, sizeof number);
    fields.GetText(kFieldWriter, writer, sizeof writer);
    CopyTextField(m_szSearchName, sizeof m_szSearchName, writer);
    SendBoardList(SearchStartNumber(number), m_szSearchName);
    fields.RemoveField(kFieldPostNumber);
    fields.RemoveField(kFieldWriter);
    BeginRequest();
    // Tells OnBoardList that the next answer belongs to a new search: if it brings no posts, the
    // search name is dropped.
    m_bClearSearch = 1;
}

// The field that exists tells which input was finished. With neither the ranking name nor the
// search number there, it was the title of a post, and typing moves on to the post's lines.
void GLobbyMode::OnFieldsDone()
{
    CTextFieldList& fields = *g_pApp->m_pTextFields;
    if (fields.FindField(kFieldRankName)) {
        OnRankingFieldsDone();
    } else if (fields.FindField(kFieldPostNumber)) {
        FinishBoardSearch();
    } else if (m_bPostOpen) {
        BeginLineEdit();
    }
}

void GLobbyMode::OnFieldEscape()
{
    CTextFieldList& fields = *g_pApp->m_pTextFields;
    if (fields.FindField(kFieldRankName)) {
        fields.RemoveField(kFieldRankName);
        EndRequest();
    } else if (fields.FindField(kFieldPostNumber)) {
        fields.RemoveField(kFieldPostNumber);
        fields.RemoveField(kFieldWriter);
        if (!m_bPostOpen) EndRequest();
    }
}

// ---- the post ----

void GLobbyMode::OpenPostView(int row)
{
    m_iClickCooldown = kClickCooldown;
    g_pApp->m_pSound->PlayEffect(kSoundClick, 0);
    m_bPostOpen = 1;
    m_bEditing = 0;
    AddButtons(kPostButtons);
    // The board's buttons stay in place behind the post and are enabled again when it closes.
    EnableBoardButtons(0);
    // Without a number and a read count DrawPost leaves the header lines out, so nothing of the
    // post seen before shows while the answer is awaited.
    m_iPostNumber = -1;
    m_wPostCount = kNoReadCount;
    m_szPostTitle[0] = m_szPostDate[0] = m_szPostWriter[0] = '\0';
    m_Post.Clear();
    BeginRequest();
    SendPostRequest(C_LOBY_BOARDREAD, g_pApp->m_pServerData->m_aBoard.m_aiNumber[row]);
    m_iHoverRow = -1;
}

void GLobbyMode::OpenWriter()
{
    CGameApp& app = *g_pApp;
    m_bPostOpen = 1;
    m_bWriteMode = 1;
    m_bEditing = 0;
    m_iSendCountdown = kSendWaitTicks;
    // Both clocks start at the same moment; UpdateSendWait measures the whole wait from the first
    // and a pause between two ticks from the second.
    m_dwEditorOpenTime = m_dwLastClock = platform::Milliseconds();
    app.m_pEdit->ClearText();
    m_Post.StartEmpty();
    m_iCaretCol = m_iBlink = 0;
    m_iPostNumber = -1;
    m_wPostCount = kNoReadCount;
    m_szPostTitle[0] = '\0';
    AddButtons(kPostButtons);
    AddField(kTitleField);
    EnableBoardButtons(0);
    app.m_pTextFields->Focus(kFieldTitle);
    // Comes after AddButtons, which adds the whole set. Send is disabled as well, until
    // UpdateSendWait ends the wait.
    for (const int id : kPostViewButtons) app.m_pButtons->Enable(id, 0);
    app.m_pButtons->Enable(kButtonPostSend, 0);
}

void GLobbyMode::StartEdit()
{
    CPushButtonList& buttons = *g_pApp->m_pButtons;
    for (const int id : kPostViewButtons) buttons.Enable(id, 0);
    // Send is available at once here, since the wait applies to new posts alone.
    buttons.Enable(kButtonPostSend, 1);
    // An empty post still has a line to write in.
    m_Post.EnsureLine();
    m_Post.m_iTopLine = 0;
    m_Post.m_iCurLine = 0;
    BeginLineEdit();
}

void GLobbyMode::BeginLineEdit()
{
    CGameApp& app = *g_pApp;
    CTextFieldList& fields = *app.m_pTextFields;
    m_bEditing = 1;
    // The input fields and the post's lines share one edit line, so the focused field gives it up
    // before a post line is put in.
    if (fields.m_pFocus) {
        fields.m_pFocus->FocusOut();
        fields.m_pFocus = nullptr;
    }
    m_Post.EnsureLine();
    // The limit is set first, so that it is already in force when the line's text arrives.
    app.m_pEdit->SetLimit(CPostEditor::kTypedLineBytes);
    app.m_pEdit->SetText(m_Post.Line(m_Post.m_iCurLine));
}

// OnPostKeyDown can leave m_bInput at 0 for a key it took itself; without this the edit line could
// stay closed to keys after the post is gone.
void GLobbyMode::ReleaseEditLine() { g_pApp->m_pEdit->m_bInput = 1; }

// While a line is edited, its newest text is in the edit line and not yet in m_Post. This copies
// it back, and must run before the current line changes, or the text would go to another line.
void GLobbyMode::TakeLineFromEdit()
{
    char line[CEditHost::kTextBuffer] = {};
    g_pApp->m_pEdit->GetText(line, sizeof line);
    m_Post.SetLine(m_Post.m_iCurLine, line);
}

// The other direction: shows the current line after m_Post has changed. The caret column is read
// back from the edit line and not taken from `caret`, in case the edit line placed it elsewhere.
void GLobbyMode::PutLineInEdit(int caret)
{
    CEditHost& edit = *g_pApp->m_pEdit;
    edit.SetText(m_Post.Line(m_Post.m_iCurLine));
    edit.SetCaret(caret);
    m_iCaretCol = edit.GetCaret();
}

void GLobbyMode::RemovePostWidgets()
{
    RemoveButtons(kPostButtons);
    g_pApp->m_pTextFields->RemoveField(kFieldTitle);
}

void GLobbyMode::ClosePost()
{
    CTextFieldList& fields = *g_pApp->m_pTextFields;
    EnableBoardButtons(1);
    m_bPostOpen = m_bEditing = m_bWriteMode = 0;
    m_iSendCountdown = -1;
    ReleaseEditLine();
    // The focus is dropped before RemovePostWidgets takes the title field away, so it does not
    // outlast the field.
    if (fields.m_pFocus) {
        fields.m_pFocus->FocusOut();
        fields.m_pFocus = nullptr;
    }
    RemovePostWidgets();
}

// Needed after every scroll or change of content, because a button left enabled at the end of the
// text would go on repeating while held.
void GLobbyMode::SetScrollButtons()
{
    SetEnabled(kButtonPostScrollUp, m_Post.CanScrollUp());
    SetEnabled(kButtonPostScrollDown, m_Post.CanScrollDown());
}

void GLobbyMode::SetPostButtons()
{
    CGameApp& app = *g_pApp;
    CPushButtonList& buttons = *app.m_pButtons;
    const CServerData& data = *app.m_pServerData;
    if (m_bWriteMode) {
        for (const int id : kPostViewButtons) buttons.Enable(id, 0);
        buttons.Enable(kButtonPostSend, 1);
        buttons.Enable(kButtonPostClose, 1);
        return;
    }
    // Without the strict checks every post counts as the player's own.
    const bool own = std::strncmp(m_szPostWriter, data.m_szMyName, kWireNameSize) == 0 || !g_bEnforceChecks;
    for (const int id : {kButtonPostPrev, kButtonPostNext, kButtonPostClose}) buttons.Enable(id, 1);
    // A listed name may delete the posts of others too, but editing depends on `own` alone.
    buttons.Enable(kButtonPostDelete, own || IsOwnNameListed(data.m_szMyId) ? 1 : 0);
    buttons.Enable(kButtonPostEdit, own ? 1 : 0);
    buttons.Enable(kButtonPostSend, 0);
    SetScrollButtons();
}

void GLobbyMode::OnPostClick(int id)
{
    switch (id) {
    case kButtonPostPrev:
        BeginRequest();
        SendPostRequest(C_LOBY_BOARDPREV, m_iPostNumber);
        break;
    case kButtonPostNext:
        BeginRequest();
        SendPostRequest(C_LOBY_BOARDNEXTPOST, m_iPostNumber);
        break;
    case kButtonPostDelete:
        // The post closes before the server has answered. OnPostDeleted then asks for the list
        // again or shows the refusal over the board.
        m_bPostOpen = m_bEditing = m_bWriteMode = 0;
        ReleaseEditLine();
        EnableBoardButtons(1);
        BeginRequest();
        SendPostRequest(C_LOBY_BOARDDELETE, m_iPostNumber);
        RemovePostWidgets();
        break;
    case kButtonPostEdit: StartEdit(); break;
    case kButtonPostSend: SendPost(); break;
    case kButtonPostClose: ClosePost(); break;
    case kButtonPostScrollUp:
        m_Post.ScrollUp();
        SetScrollButtons();
        break;
    case kButtonPostScrollDown:
        m_Post.ScrollDown();
        SetScrollButtons();
        break;
    default: break;
    }
}

void GLobbyMode::SendPost()
{
    CGameApp& app = *g_pApp;
    // Without this the last changes to the current line would be missing from Content(). While the
    // title has the focus m_bEditing is 0, so the title is not taken for a line.
    if (m_bEditing) TakeLineFromEdit();
    char title[kTitleSize] = {};
    // A new post's title exists just in its field and has to be read before RemovePostWidgets
    // below removes that field.
    if (m_bWriteMode)
        app.m_pTextFields->GetText(kFieldTitle, title, sizeof title);
    else
        CopyTextField(title, sizeof title, m_szPostTitle);
    CopyTextField(m_szContent, sizeof m_szContent, m_Post.Content());
    // Both checks come before anything is closed or sent, so a refused post stays open with its
    // text.
    if (title[0] == '\0') {
        ShowDialog(kDialogEmptyTitle);
        return;
    }
    if (m_szContent[0] == '\0') {
        ShowDialog(kDialogEmptyContent);
        return;
    }

    // Kept in a local because m_bWriteMode is cleared next, while the layout of the body still
    // depends on it.
    const bool newPost = m_bWriteMode != 0;
    if (newPost) {
        RemovePostWidgets();
        m_bWriteMode = m_bPostOpen = m_bEditing = 0;
        m_iSendCountdown = -1;
        EnableBoardButtons(1);
    } else {
        // An edited post stays on the screen and just leaves editing.
        m_bEditing = 0;
    }
    ReleaseEditLine();
    BeginRequest();

    // An edited post counts its title's and content's terminators; a new post does not.
    const std::size_t terminator = newPost ? 0 : 1;
    // The title "Hi" goes out with length 2 in a new post, and with length 3 and its zero in an
    // edited one.
    const std::size_t titleLength = std::strlen(title), contentLength = std::strlen(m_szContent);
    CMessage& message = *app.m_pMessage;
    message.SetMessage(C_LOBY_BOARDWRITE);
    CBodyWriter& body = message.Body();
    body.PutI32(newPost ? kNewestPost : m_iPostNumber);
    body.PutU8(static_cast<std::uint8_t>(titleLength + terminator));
    body.PutBytes(title, titleLength + terminator);
    // m_szContent has 8100 bytes, so its length fits the 16-bit field even with the terminator.
    body.PutU16(static_cast<std::uint16_t>(contentLength + terminator));
    body.PutBytes(m_szContent, contentLength + terminator);
    message.SendMessage1(0, 1);
}

// Both conditions must hold: the tick count alone would depend on the frame rate, and the clock
// alone would also run through a pause.
void GLobbyMode::UpdateSendWait()
{
    if (m_iSendCountdown == -1 || !m_bPostOpen || !m_bWriteMode) return;
    const std::uint32_t now = platform::Milliseconds();
    bool over = now - m_dwEditorOpenTime > kSendWaitMs;
    // A gap of 6 seconds, for example, moves both clocks to now and sets the count back to 600,
    // which this same call then lowers to 599.
    if (now - m_dwLastClock > kPauseMs) {
        m_iSendCountdown = kSendWaitTicks;
        m_dwEditorOpenTime = m_dwLastClock = now;
    }
    m_dwLastClock = now;
    if (m_iSendCountdown > 0) --m_iSendCountdown;
    // A listed name does not wait: this sets both conditions at the first tick.
    if (IsOwnNameListed(g_pApp->m_pServerData->m_szMyId)) {
        m_iSendCountdown = 0;
        over = true;
    }
    if (m_iSendCountdown == 0 && over) {
        // At -1 the function returns at its first line, so Send is enabled once and a later
        // disabling is not undone by the wait.
        m_iSendCountdown = -1;
        g_pApp->m_pButtons->Enable(kButtonPostSend, 1);
    }
}

// Posts another click at each update while a scroll button is held down, which keeps the text
// moving. OnPostClick disables the button at the end of the text, and the repeat stops with it.
void GLobbyMode::UpdateHeldScroll()
{
    if (!m_bPostOpen) return;
    CPushButtonList& buttons = *g_pApp->m_pButtons;
    for (const int id : {kButtonPostScrollUp, kButtonPostScrollDown})
        if (buttons.m_pPressed && buttons.m_pPressed == buttons.FindButton(id) && buttons.IsEnabled(id))
            g_pApp->m_pEvents->Post(kUiEventClick, id, 0);
}

void GLobbyMode::UpdateBoardHover()
{
    CGameApp& app = *g_pApp;
    const int previous = m_iHoverRow;
    // Cleared before the early returns, so a board that is covered, busy or closed has no hovered
    // row and OnBoardMouseDown opens no post.
    m_iHoverRow = -1;
    if (!m_bBoardOpen || m_bPostOpen || m_bRankingOpen || app.m_pDialogs->IsOpen() || !m_bIdle) return;
    const int x = app.m_pCursor->m_iX, y = app.m_pCursor->m_iY;
    if (x < kRowLeft || x > kRowRight) return;
    // Row 0 takes y from 129 to 144 and row 1 from 147 to 162; the pixels between two rows belong
    // to neither.
    for (int k = 0; k < CBoardPage::kRows; ++k)
        if (y > kRowTop + kRowStep * k && y < kRowBottom + kRowStep * k && RowFilled(k)) m_iHoverRow = k;
    // The sound plays when the pointer enters another row, not at each update it rests there.
    if (m_iHoverRow >= 0 && m_iHoverRow != previous) app.m_pSound->PlayEffect(kSoundHover, 0);
}

void GLobbyMode::OnBoardMouseDown(int x, int y)
{
    CGameApp& app = *g_pApp;
    if (m_bBoardOpen && !m_bPostOpen && m_iHoverRow >= 0) {
        OpenPostView(m_iHoverRow);
        return;
    }
    if (!m_bPostOpen || !(m_bWriteMode || m_bEditing)) return;
    // A click that gave the title field the focus ends the line's editing: the edit line now holds
    // the title, which must not be copied into the line.
    if (m_bEditing && app.m_pTextFields->m_pFocus) {
        m_bEditing = 0;
        return;
    }
    if (x < kEditLeft || x > kEditRight || y < kEditTop || y > kEditBottom) return;
    // ClickLine is about to change the current line, so the text typed so far is stored first.
    if (m_bEditing) TakeLineFromEdit();
    m_Post.ClickLine(y);
    BeginLineEdit();
    // Set after BeginLineEdit has loaded the clicked line. A click at x = 100 asks for column (100
    // - 30) / 6 = 11; in a shorter line the caret goes to the end.
    app.m_pEdit->SetCaret(std::min(m_Post.LineLength(m_Post.m_iCurLine), (x - kCaretColumnOffset) / kCharWidth));
}

void GLobbyMode::OnPostChar()
{
    TakeLineFromEdit();
    // Restarting the blink keeps the caret visible while typing goes on.
    m_iBlink = 0;
}

void GLobbyMode::OnPostKeyDown(int key)
{
    CGameApp& app = *g_pApp;
    CEditHost& edit = *app.m_pEdit;
    // A key the editor takes must not act on the edit line as well (it would move the caret set here
    // or eat the blank of a join); the line takes keys again when the key is released.
    edit.m_bInput = 1;
    // The post's operations work on the stored lines, so they need the typed text before the key
    // is handled.
    TakeLineFromEdit();
    m_iBlink = 0;
    const bool ctrl = CtrlHeld();
    const int caret = edit.GetCaret();
    const int cur = m_Post.m_iCurLine;
    const int length = m_Post.LineLength(cur);
    // `result` is the new caret column, or kNothing when the edit line needs no reload; `taken`
    // says whether the key must be kept from the edit line. A key can be taken and still change
    // nothing.
    int result = CPostEditor::kNothing;
    bool taken = true;
    switch (key) {
    case platform::VK_RETURN: result = m_Post.SplitLine(caret); break;
    case platform::VK_BACK:
        // Backspace concerns the post only at the start of a line that has another before it;
        // elsewhere the edit line deletes a character itself.
        if (caret == 0 && cur > 0)
            result = m_Post.JoinPrevious();
        else
            taken = false;
        break;
    case platform::VK_DELETE:
        if (caret >= length && cur + 1 < m_Post.m_iLineCount) {
            // The next line's text is added behind the caret, so the caret keeps its column. If
            // the join fails, the key still counts as taken and nothing is reloaded.
            if (m_Post.JoinNext()) result = caret;
        } else {
            taken = false;
        }
        break;
    case platform::VK_LEFT:
        if (caret == 0)
            result = m_Post.StepLeft();
        else
            taken = false;
        break;
    case platform::VK_RIGHT:
        if (caret >= length)
            result = m_Post.StepRight();
        else
            taken = false;
        break;
    case platform::VK_UP: result = m_Post.LineUp(caret); break;
    case platform::VK_DOWN: result = m_Post.LineDown(caret); break;
    case platform::VK_PRIOR: result = m_Post.PageUp(caret); break;
    case platform::VK_NEXT: result = m_Post.PageDown(caret); break;
    case platform::VK_HOME:
        if (ctrl)
            result = m_Post.ToFirstLine(caret);
        else
            taken = false;
        break;
    case platform::VK_END:
        if (ctrl)
            result = m_Post.ToLastLine(caret);
        else
            taken = false;
        break;
    case 'Y':
        // A plain y is ordinary text and is left to the edit line.
        if (ctrl)
            result = m_Post.RemoveLine(caret);
        else
            taken = false;
        break;
    case platform::VK_TAB:
        // Just a post being written has a title field to go back to. The line was stored above,
        // and m_bEditing is cleared before the focus moves, so the title's text is not copied into
        // that line.
        if (m_bWriteMode) {
            m_bEditing = 0;
            app.m_pTextFields->Focus(kFieldTitle);
        }
        taken = false;
        break;
    default: taken = false; break;
    }
    // The operation may have moved to another line, so the current one is loaded afresh before the
    // caret is set.
    if (result != CPostEditor::kNothing) PutLineInEdit(result);
    if (taken) edit.m_bInput = 0;
}

void GLobbyMode::OnPostScrollKey(int key)
{
    const bool ctrl = CtrlHeld();
    switch (key) {
    case platform::VK_UP: m_Post.ScrollUp(); break;
    case platform::VK_DOWN: m_Post.ScrollDown(); break;
    case platform::VK_PRIOR: m_Post.ScrollPageUp(); break;
    case platform::VK_NEXT: m_Post.ScrollPageDown(); break;
    case platform::VK_HOME:
        // Without Ctrl, Home and End scroll nothing and return before the scroll buttons are set
        // again.
        if (!ctrl) return;
        m_Post.ScrollHome();
        break;
    case platform::VK_END:
        if (!ctrl) return;
        m_Post.ScrollEnd();
        break;
    default: return;
    }
    SetScrollButtons();
}

void GLobbyMode::OnBoardKeyUp(int key, bool ctrl)
{
    if (m_bPostOpen) {
        // Keys act by posting a click on their button, so a disabled button switches off its key
        // too: Ctrl+D does nothing while a new post is being written.
        if ((key == platform::VK_ESCAPE && !ctrl) || (key == 'Q' && ctrl)) PostClickIfEnabled(kButtonPostClose);
        if (!ctrl) return;
        switch (key) {
        case 'D': PostClickIfEnabled(kButtonPostDelete); break;
        case 'N': PostClickIfEnabled(kButtonPostNext); break;
        case 'P': PostClickIfEnabled(kButtonPostPrev); break;
        case 'S': PostClickIfEnabled(kButtonPostSend); break;
        case 'U': PostClickIfEnabled(kButtonPostEdit); break;
        default: break;
        }
        // Keeps the board behind the post from reacting as well; Ctrl+N means the next post here,
        // but the older page on the board.
        return;
    }
    if (key == platform::VK_PRIOR) PostClickIfEnabled(kButtonNewerPage);
    if (key == platform::VK_NEXT) PostClickIfEnabled(kButtonOlderPage);
    // While a dialog is open Escape leaves the board behind it alone.
    if (key == platform::VK_ESCAPE && !ctrl && !g_pApp->m_pDialogs->IsOpen()) PostClickIfEnabled(kButtonBoardClose);
    if (!ctrl) return;
    switch (key) {
    case 'F': PostClickIfEnabled(kButtonBoardSearch); break;
    case 'N': PostClickIfEnabled(kButtonOlderPage); break;
    case 'P': PostClickIfEnabled(kButtonNewerPage); break;
    case 'Q': PostClickIfEnabled(kButtonBoardClose); break;
    case 'W': PostClickIfEnabled(kButtonWrite); break;
    default: break;
    }
}

// ---- answers ----

void GLobbyMode::OnBoardList(const std::uint8_t* body, int size)
{
    EndRequest();
    // An empty body counts as a list without posts.
    const int count = size > 0 ? g_pApp->m_pServerData->ParseBoardList(body, static_cast<std::size_t>(size)) : 0;
    if (count > 0) {
        m_bClearSearch = 0;
        return;
    }
    // The flag is set by a new search and cleared by the next list, so an empty answer to later
    // paging keeps the search name.
    if (m_bClearSearch) std::memset(m_szSearchName, 0, sizeof m_szSearchName);
    m_bClearSearch = 0;
}

void GLobbyMode::OnPostRead(const std::uint8_t* body, int size)
{
    // A negative size becomes 0 here; converted directly it would turn into a huge length.
    CBodyReader reader(body, static_cast<std::size_t>(std::max(size, 0)));
    const std::int32_t number = reader.ReadI32();
    // Tested before the other fields are read, so an answer that consists of this number alone is
    // understood.
    if (!reader.Failed() && number == kPostNotFound) {
        ShowDialog(kDialogRefused);
        m_iPostNumber = -1;
        EndRequest();
        return;
    }
    char writer[kNameBufferSize] = {};
    reader.ReadText(writer);
    const std::uint8_t titleLength = reader.ReadU8();
    // The length is one byte, so 255 characters and the terminator always fit.
    char title[UINT8_MAX + 1] = {};
    reader.ReadBytes(title, titleLength);
    const unsigned year = reader.ReadU16(), month = reader.ReadU8(), day = reader.ReadU8(), hour = reader.ReadU8(),
                   minute = reader.ReadU8();
    const std::uint16_t count = reader.ReadU16();
    const std::uint16_t contentLength = reader.ReadU16();
    // Only a pointer so far; the Skip below confirms that contentLength bytes are there before
    // they are copied.
    const char* content = reinterpret_cast<const char*>(reader.Rest());
    // A malformed answer is dropped; the request still ends, so the panel does not stay locked.
    if (reader.Failed() || !reader.Skip(contentLength)) {
        EndRequest();
        return;
    }

    // The post's members change from here on, after the whole body has been checked, so a
    // malformed answer leaves them as they were.
    m_iPostNumber = number;
    CopyTextField(m_szPostWriter, sizeof m_szPostWriter, writer);
    CopyTextCut(m_szPostTitle, sizeof m_szPostTitle, title, titleLength);
    if (CheckAbuse(m_szPostTitle)) MaskText(m_szPostTitle);
    FormatBoardDate(m_szPostDate, year, month, day, hour, minute);
    m_wPostCount = count;
    // The content is kept in its 8100 bytes, cut on a whole character.
    CopyTextCut(m_szContent, sizeof m_szContent, content, contentLength);
    m_Post.SetContent(m_szContent);
    for (int i = 0; i < m_Post.m_iLineCount; ++i)
        if (CheckAbuse(m_Post.Line(i))) MaskText(m_Post.MutableLine(i));
    EndRequest();
}

void GLobbyMode::OnPostDeleted(const std::uint8_t* body, int size)
{
    // A first byte of 0 reports success. An empty body ends the request without a dialog, as there
    // is no result to show.
    if (size < 1 || body[0] != 0) {
        EndRequest();
        if (size >= 1) ShowDialog(kDialogDeleteRefused);
        return;
    }
    BeginRequest();
    // With post 120 in the first row the list is asked for from 121, which brings the same page
    // again without the deleted post.
    SendBoardList(NextNumber(g_pApp->m_pServerData->m_aBoard.m_aiNumber[0]), nullptr);
    // The list was requested without a name, so the stored one goes too and later paging matches
    // what is shown.
    std::memset(m_szSearchName, 0, sizeof m_szSearchName);
}

void GLobbyMode::OnPostWritten(const std::uint8_t* body, int size)
{
    if (size < 1 || body[0] != 0) {
        EndRequest();
        // The first byte also picks the dialog: 255 shows the busy notice, other values besides 0
        // the refusal.
        if (size >= 1) ShowDialog(body[0] == kWriteBusy ? kDialogWriteBusy : kDialogWriteRefused);
        return;
    }
    // The request for the newest page follows at once, so the lock is kept up here and OnBoardList
    // lifts it.
    BeginRequest();
    SendBoardList(kNewestPost, nullptr);
    std::memset(m_szSearchName, 0, sizeof m_szSearchName);
}

// ---- drawing ----

void GLobbyMode::DrawBoard()
{
    CGameApp& app = *g_pApp;
    CGraphicsManager& graphics = *app.m_pGraphics;
    const CBoardPage& page = app.m_pServerData->m_aBoard;
    graphics.DrawPicture(kBoardPanelPicture, kBoardPanelX, kBoardPanelY, kDepth, 0, nullptr);
    if (!m_bPostOpen) {
        char text[32];
        for (int k = 0; k < CBoardPage::kRows; ++k) {
            if (!RowFilled(k)) continue;
            const int y = kRowTextY + kRowStep * k;
            std::uint16_t colour = kWhite;
            // IsListedName returns 0 for a match, as strcmp does.
            for (const int n : kListedWriterNames)
                if (IsListedName(page.m_aszWriter[k], n) == 0) colour = kListedWriter;
            // Set after the listed colour, so the hovered row is highlighted for a listed writer
            // too.
            if (k == m_iHoverRow) colour = kHighlight;
            std::snprintf(text, sizeof text, "%8d", page.m_aiNumber[k]);
            lobby::DrawText(kNumberX, y, text, colour);
            // The length is passed along because a writer's name of 12 bytes may fill its field
            // without a zero.
            lobby::DrawText(kWriterX, y, page.m_aszWriter[k], colour, static_cast<int>(FieldLength(page.m_aszWriter[k], kWireNameSize)));
            lobby::DrawText(kTitleX, y, page.m_aszTitle[k], colour);
            lobby::DrawText(kDateX, y, page.m_aszDate[k], colour);
            std::snprintf(text, sizeof text, "%4d", page.m_awValue[k]);
            lobby::DrawText(kCountX, y, text, colour);
        }
    }
    // The clip holds until the function ends, so it is made after the rows are drawn and affects
    // the marquee alone.
    const CScopedClip clip(kMarqueeClipLeft, kMarqueeClipRight, kMarqueeClipTop, kMarqueeClipBottom);
    lobby::DrawText(m_iMarqueeX, kMarqueeY, lobbytext::BoardMarquee(app.m_pGameData->m_iLanguage), kWhite);
}

void GLobbyMode::DrawPost()
{
    CGameApp& app = *g_pApp;
    CGraphicsManager& graphics = *app.m_pGraphics;
    graphics.DrawPicture(kPostPanelPicture, kPostPanelX, kPostPanelY, kDepth, 0, nullptr);
    if (!m_bWriteMode && m_iPostNumber != -1 && m_wPostCount != kNoReadCount) {
        char text[128];
        std::snprintf(text, sizeof text, "Num   : %6d", m_iPostNumber);
        lobby::DrawText(kNumberTextX, kHeaderY, text, kWhite);
        // "ID   : " takes 7 bytes, which leaves 12 of the 19 for the name.
        char id[kIdTextBytes + 1];
        std::snprintf(text, sizeof text, "ID   : %s", m_szPostWriter);
        CopyTextField(id, sizeof id, text);
        lobby::DrawText(kIdTextX, kHeaderY, id, kWhite);
        std::snprintf(text, sizeof text, "Date : %s", m_szPostDate);
        lobby::DrawText(kDateTextX, kHeaderY, text, kWhite);
        std::snprintf(text, sizeof text, "Title : %s", m_szPostTitle);
        lobby::DrawText(kTitleTextX, kTitleLineY, text, kWhite);
        std::snprintf(text, sizeof text, "Cnt : %6d", m_wPostCount);
        lobby::DrawText(kCountTextX, kTitleLineY, text, kWhite);
    }
    const int top = m_Post.m_iTopLine, cur = m_Post.m_iCurLine;
    char edited[CEditHost::kTextBuffer] = {};
    // The line being edited is drawn from the edit line, so it shows text that m_Post has not yet
    // received.
    if (m_bEditing) app.m_pEdit->GetText(edited, sizeof edited);
    for (int i = 0; i < CPostEditor::kShownLines && top + i < m_Post.m_iLineCount; ++i) {
        const int y = kLineY + kLineStep * i;
        if (m_bEditing && top + i == cur)
            lobby::DrawText(kLineX, y, edited, kHighlight);
        else
            lobby::DrawText(kLineX, y, m_Post.Line(top + i), kWhite);
    }
    // Scrolling can leave the edited line outside the shown part, where `row` is negative or too
    // large and no caret is drawn.
    const int row = cur - top;
    if (m_bEditing && m_iBlink < kBlinkShown && row >= 0 && row < CPostEditor::kShownLines) {
        // Column 5 in shown row 2 puts the caret at x = 36 + 30 = 66 and y = 140 + 24 = 164.
        const int x = kLineX + kCharWidth * m_iCaretCol, y = kLineY + kLineStep * row;
        graphics.DrawPicture(kCaretPicture, x, y, kDepth, 0, nullptr);
        app.m_pEdit->MoveWindow(x, y, kEditWindowWidth, kEditWindowHeight);
    }
}
