// The lobby's ranking: pages of 15 players, paging both ways, search by name, and the ranking date
// marquee.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/app/game_app.h"
#include "client/base/text_field.h"
#include "client/net/body_reader.h"
#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/screens/lobby_layout.h"
#include "client/screens/lobby_mode.h"
#include "client/screens/lobby_texts.h"
#include "platform/window.h"

using namespace lobby;

namespace {

// OpenRanking adds this table and CloseRanking removes the same one, so an entry put here is taken
// down with the panel.
constexpr ButtonSpec kRankingButtons[] = {
    {GLobbyMode::kButtonRankPrev, 258, 402, 1064, 2, 3, lobbytext::kPrevious},
    {GLobbyMode::kButtonRankSearch, 173, 404, 1068, 2, 3, lobbytext::kSearch},
    {GLobbyMode::kButtonRankClose, 406, 404, 1072, 4, 5, lobbytext::kExit},
    {GLobbyMode::kButtonRankNext, 337, 402, 1076, 2, 3, lobbytext::kNext},
};
constexpr int kRankFieldX = 250, kRankFieldY = 175, kRankFieldPicture = 1083, kFieldCaret = 1080;

constexpr int kPanelX = 142, kPanelY = 72;
constexpr int kRowY = 131, kRowStep = 18;
// A row with a second mark draws the pair at 252 and 264; a row with one mark draws it at 258,
// midway between them.
constexpr int kPlaceX = 173, kSecondMarkX = 252, kMarkAfterSecondX = 264, kMarkX = 258, kNameX = 276, kScoreX = 404;
constexpr int kDateY = 86, kDateClipLeft = 152, kDateClipRight = 490, kDateClipTop = 86, kDateClipBottom = 100;
// Both follow from the text layout at kCharWidth 6: the 12-byte head takes 72 pixels, and a value
// printed by kRankValueFormat takes 11 bytes, or 66 pixels. A change to either format string must
// be carried over here.
constexpr int kDateMarkOffset = 72, kDateMarkStep = 66;
constexpr std::size_t kDateHeadBytes = 12;
constexpr int kCharWidth = 6;

constexpr std::size_t kRankDateHeader = 3;        // month, day, count
// One byte more than the header, so a 3-byte body is refused even when its count is 0.
constexpr std::size_t kRankDateMinBody = 4;
constexpr std::size_t kRankValueBytes = 4;

// A place of -1 marks an empty row; OpenRanking and an empty answer in OnRanking write it to the
// whole page.
bool PlaceFilled(int row) { return g_pApp->m_pServerData->m_aRanking.m_aiPlace[row] != -1; }

// An empty name matches nothing, so before a search the blank m_szSearchName highlights no row.
// The compare stops after kWireNameSize bytes.
bool SameName(const char* a, const char* b) { return a[0] != '\0' && std::strncmp(a, b, kWireNameSize) == 0; }

}  // namespace

// Checks the whole length before reading any values; on false, neither text nor shownValues has
// been touched. A count of 2, for example, needs 3 + 4 * 2 = 11 bytes.
bool FormatRankDate(const std::uint8_t* body, std::size_t size, int language, char (&text)[GLobbyMode::kRankDateSize],
                    int& shownValues)
{
    CBodyReader reader(body, size);
    if (size < kRankDateMinBody) return false;
    const int month = reader.ReadU8(), day = reader.ReadU8(), count = reader.ReadU8();
    if (size < kRankDateHeader + kRankValueBytes * static_cast<std::size_t>(count)) return false;
    shownValues = 0;
    if (count == 0) {
        CopyTextField(text, sizeof text, lobbytext::RankDateWorking(language));
        return true;
    }
    std::string date(64, '\0');
    // snprintf returns the length written, and the resize cuts the 64-byte buffer to it so that
    // values are appended right after the head.
    date.resize(static_cast<std::size_t>(std::snprintf(date.data(), date.size(), lobbytext::kRankDateFormat, month, day)));
    // With a 12-byte head and 11-byte values, 22 values make 254 bytes and fit; a 23rd would make
    // 265 and ends the loop.
    for (int i = 0; i < count; ++i) {
        char value[32];
        const int n = std::snprintf(value, sizeof value, lobbytext::kRankValueFormat, reader.ReadI32());
        // Only whole values are shown: the text holds 259 bytes.
        if (date.size() + static_cast<std::size_t>(n) >= sizeof text) break;
        date += value;
        ++shownValues;
    }
    CopyTextField(text, sizeof text, date);
    return true;
}

void GLobbyMode::OpenRanking()
{
    CRankingPage& page = g_pApp->m_pServerData->m_aRanking;
    m_bRankingOpen = 1;
    RemoveNoticeButtons();
    AddButtons(kRankingButtons);
    // Empties the page so that rows from an earlier opening are not drawn while the new list is on
    // its way.
    std::fill(std::begin(page.m_aiPlace), std::end(page.m_aiPlace), -1);
    BeginRequest();
    page.m_bReverse = 0;
    SendName(C_LOBY_RANKFIND, nullptr);
    m_iRankDateX = kRankDateStart;
    m_bRankDateShown = 0;
    // The date is a second request with its own answer. OnRankDate handles it and leaves the
    // button lock alone; OnRanking is what ends it.
    g_pApp->m_pMessage->SetMessage(C_LOBY_RANKDATE);
    g_pApp->m_pMessage->SendMessage1(0, 0);
}

void GLobbyMode::CloseRanking()
{
    for (const int id : {kButtonBoard, kButtonRanking, kButtonOptions}) g_pApp->m_pButtons->Enable(id, 1);
    m_bRankingOpen = 0;
    RemoveButtons(kRankingButtons);
    AddNoticeButtons();
}

void GLobbyMode::OnRankingClick(int id)
{
    CGameApp& app = *g_pApp;
    CRankingPage& page = app.m_pServerData->m_aRanking;
    switch (id) {
    case kButtonRankPrev:
        BeginRequest();
        page.m_bReverse = 1;
        SendName(C_LOBY_RANKPAGE, page.m_aszName[0]);
        break;
    case kButtonRankNext:
        // An unfilled last row means there is no further page. The test comes before BeginRequest,
        // so the buttons are not locked for a request that is never sent.
        if (!PlaceFilled(CRankingPage::kRows - 1)) break;
        BeginRequest();
        page.m_bReverse = 0;
        SendName(C_LOBY_RANKFIND, page.m_aszName[CRankingPage::kRows - 1]);
        break;
    case kButtonRankSearch:
        // The lock starts when the name field opens, before anything is sent. It ends with the
        // answer to the search sent by OnRankingFieldsDone, or when Escape drops the field.
        BeginRequest();
        app.m_pTextFields->AddField(kFieldRankName, kRankFieldX, kRankFieldY, kRankFieldPicture, kFieldCaret,
                                    static_cast<int>(kWireNameSize), 0);
        app.m_pTextFields->SetText(kFieldRankName, app.m_pServerData->m_szMyName);
        app.m_pTextFields->Focus(kFieldRankName);
        break;
    case kButtonRankClose: CloseRanking(); break;
    default: break;
    }
}

void GLobbyMode::OnRankingFieldsDone()
{
    CGameApp& app = *g_pApp;
    char name[kNameBufferSize] = {};
    app.m_pTextFields->GetText(kFieldRankName, name, sizeof name);
    // The name is kept after the field is gone because DrawRanking highlights the matching row.
    CopyTextField(m_szSearchName, sizeof m_szSearchName, name);
    app.m_pServerData->m_aRanking.m_bReverse = 0;
    SendName(C_LOBY_RANKING, m_szSearchName);
    app.m_pTextFields->RemoveField(kFieldRankName);
}

void GLobbyMode::OnRanking(const std::uint8_t* body, int size)
{
    CServerData& data = *g_pApp->m_pServerData;
    CRankingPage& page = data.m_aRanking;
    // Unlocks first, so an empty answer frees the buttons as well.
    EndRequest();
    if (size <= 0)
        std::fill(std::begin(page.m_aiPlace), std::end(page.m_aiPlace), -1);
    else
        data.ParseRankingList(body, static_cast<std::size_t>(size));
    // When the player is not on this page, m_iOwnRank keeps its earlier value.
    for (int k = 0; k < CRankingPage::kRows; ++k)
        if (PlaceFilled(k) && SameName(page.m_aszName[k], data.m_szMyName)) m_iOwnRank = page.m_aiPlace[k];
}

void GLobbyMode::OnRankDate(const std::uint8_t* body, int size)
{
    int shown = 0;
    // A negative size is clamped to 0, since the cast would turn it into a huge length. A refused
    // body leaves the previous date state as it was.
    if (!FormatRankDate(body, static_cast<std::size_t>(std::max(size, 0)), g_pApp->m_pGameData->m_iLanguage,
                        m_szRankDate, shown))
        return;
    m_iRankValueCount = shown;
    m_bRankDateShown = 1;
    // At this x the text's right end just reaches the left clip edge: 34 bytes give 152 - 204 =
    // -52, and the text then ends at 152.
    m_iRankDateMinX = kDateClipLeft - kCharWidth * static_cast<int>(std::strlen(m_szRankDate));
}

void GLobbyMode::OnRankingKeyUp(int key, bool ctrl)
{
    CTextFieldList& fields = *g_pApp->m_pTextFields;
    if (key == platform::VK_PRIOR) PostClickIfEnabled(kButtonRankPrev);
    if (key == platform::VK_NEXT) PostClickIfEnabled(kButtonRankNext);
    if (key == platform::VK_ESCAPE && !ctrl) {
        // The first Escape drops the search field and unlocks, as no search was sent that could
        // bring an answer; with no field in focus, Escape closes the panel.
        if (fields.m_pFocus) {
            fields.RemoveField(kFieldRankName);
            EndRequest();
        } else {
            PostClickIfEnabled(kButtonRankClose);
        }
    }
    if (!ctrl) return;
    switch (key) {
    case 'F': PostClickIfEnabled(kButtonRankSearch); break;
    case 'N': PostClickIfEnabled(kButtonRankNext); break;
    case 'P': PostClickIfEnabled(kButtonRankPrev); break;
    case 'Q': PostClickIfEnabled(kButtonRankClose); break;
    default: break;
    }
}

void GLobbyMode::DrawRanking()
{
    CGameApp& app = *g_pApp;
    CGraphicsManager& graphics = *app.m_pGraphics;
    const CServerData& data = *app.m_pServerData;
    const CRankingPage& page = data.m_aRanking;
    graphics.DrawPicture(kRankingPanelPicture, kPanelX, kPanelY, kDepth, 0, nullptr);
    char text[32];
    for (int k = 0; k < CRankingPage::kRows; ++k) {
        if (!PlaceFilled(k)) continue;
        const int y = kRowY + kRowStep * k;
        const char* name = page.m_aszName[k];
        // Both the player's own row and the last searched name are highlighted.
        const std::uint16_t colour =
            SameName(name, data.m_szMyName) || SameName(name, m_szSearchName) ? kHighlight : kWhite;
        std::snprintf(text, sizeof text, "%9d", page.m_aiPlace[k]);
        lobby::DrawText(kPlaceX, y, text, colour);
        if (page.m_abyMark2[k] != 0) {
            graphics.DrawPicture(kSecondMarkPictures + page.m_abyMark2[k], kSecondMarkX, y, kDepth, 0, nullptr);
            graphics.DrawPicture(kRankMarkPictures + page.m_abyMark1[k], kMarkAfterSecondX, y, kDepth, 0, nullptr);
        } else {
            graphics.DrawPicture(kRankMarkPictures + page.m_abyMark1[k], kMarkX, y, kDepth, 0, nullptr);
        }
        // The length is passed because the name is a field of at most kWireNameSize bytes.
        lobby::DrawText(kNameX, y, name, colour, static_cast<int>(FieldLength(name, kWireNameSize)));
        std::snprintf(text, sizeof text, "%12d", page.m_aiScore[k]);
        lobby::DrawText(kScoreX, y, text, colour);
    }
    if (!m_bRankDateShown) return;
    // The clip stays in force until the function returns, so it must come after the rows and cover
    // both the text and its marks.
    const CScopedClip clip(kDateClipLeft, kDateClipRight, kDateClipTop, kDateClipBottom);
    lobby::DrawText(m_iRankDateX, kDateY, m_szRankDate, kWhite);
    // Mark i sits at the start of value i and scrolls with it: value 2 begins 72 + 66 * 2 = 204
    // pixels into the text. The count covers only values that fitted, so no mark is drawn for one
    // cut off.
    if (std::strlen(m_szRankDate) > kDateHeadBytes)
        for (int i = 0; i < m_iRankValueCount; ++i)
            graphics.DrawPicture(kRankMarkPictures + i, m_iRankDateX + kDateMarkOffset + kDateMarkStep * i, kDateY, kDepth,
                                 0, nullptr);
}
