// Parsers of the main lobby's data: the notice board (login notice text or common.txt), the board page
// and the ranking page.
#include "client/framework/server_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "client/framework/body_reader_pending.h"
#include "client/framework/debug_print.h"
#include "platform/paths.h"

namespace {

constexpr char kCommonNoticeFile[] = "common.txt";
constexpr char kYellowNoticeMarker[] = "[yellow-notice]";
// A received notice text shorter than this is taken as missing: common.txt stands in.
constexpr int kMinNoticeText = 10;
constexpr std::size_t kRankingRecordSize = 22;

// Colour codes of the letters that may open a notice line; W resets to the default colour.
int NoticeColour(char letter)
{
    switch (letter) {
    case 'B': return 3;
    case 'D': return 0;
    case 'G': return 4;
    case 'R': return 2;
    case 'W': return CServerData::kDefaultNoticeColour;
    case 'Y': return 1;
    // Any other character gives -1, which ends the colour prefix in LoadNoticeBoard.
    default: return -1;
    }
}

// Turns round the first count rows only; rows after them stay where they are. The parallel arrays
// of a page must all go through this with the same count, or the fields of a row no longer belong
// together.
template <typename T, std::size_t N>
void ReverseRows(T (&rows)[N], int count)
{
    std::reverse(rows, rows + count);
}

}  // namespace

void CServerData::LoadNoticeBoard(const char* text, int size)
{
    DebugPrint("sizeOld = %d \n", size);
    // Text is copied in below without a terminator, so this zero fill is what ends a short line,
    // and it also wipes the previous board.
    std::memset(m_aNoticeLines, 0, sizeof m_aNoticeLines);
    std::memset(m_abyNoticeColour, kDefaultNoticeColour, sizeof m_abyNoticeColour);
    // An empty board still counts as one empty line, which is also the result when common.txt
    // cannot be opened.
    int lineCount = 1;
    m_iNoticeLines = lineCount;
    m_iYellowFirst = 0;
    m_iYellowLines = 0;

    std::string fromFile;
    if (!text || size < kMinNoticeText) {
        std::ifstream file(platform::DataPath(kCommonNoticeFile), std::ios::binary);
        if (!file) {
            DebugPrint("common.txt not found\n");
            return;
        }
        fromFile.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        text = fromFile.data();
        size = static_cast<int>(std::min<std::size_t>(fromFile.size(), 0x7FFFFFFF));
    }

    int line = 0;
    std::size_t column = 0;
    bool inPrefix = true;
    for (int i = 0; i < size; ++i) {
        const char c = text[i];
        if (c == '\n') {
            // Text past the last line the board holds is dropped; lineCount stays equal to line +
            // 1 throughout.
            if (line + 1 >= kNoticeMaxLines) break;
            ++line;
            ++lineCount;
            column = 0;
            inPrefix = true;
            continue;
        }
        if (c == '\r') continue;
        if (inPrefix) {
            // Code letters are consumed one after another without being stored, and the last one
            // wins: "RGHello" gives colour 4 and the text "Hello".
            const int colour = NoticeColour(c);
            if (colour >= 0) {
                m_abyNoticeColour[line] = static_cast<std::uint8_t>(colour);
                continue;
            }
            inPrefix = false;
        }
        // A two-byte character is stored whole or not at all.
        const bool doubleByte = (static_cast<unsigned char>(c) & 0x80u) && i + 1 < size && text[i + 1] != '\n'
                                && text[i + 1] != '\r';
        const std::size_t width = doubleByte ? 2 : 1;
        if (column + width <= kNoticeLineChars) {
            std::memcpy(m_aNoticeLines[line] + column, text + i, width);
            column += width;
        }
        // Steps over the trail byte even when the character did not fit, so it is never taken for
        // a character of its own.
        i += static_cast<int>(width) - 1;
    }

    m_iNoticeLines = lineCount;
    for (int k = 0; k < lineCount; ++k) {
        // The stored line must equal the marker exactly. Its opening '[' is no colour letter, so
        // the prefix loop leaves the marker whole. The ordinary notice then ends before this line
        // and the yellow one starts after it.
        if (std::strcmp(m_aNoticeLines[k], kYellowNoticeMarker) == 0) {
            m_iNoticeLines = k;
            m_iYellowFirst = k + 1;
            m_iYellowLines = lineCount - k;
            break;
        }
    }
}

// Returns the count announced in the body, which may be larger than the number of rows stored, or
// 0 when the count is missing or zero or a record is cut short.
int CServerData::ParseBoardList(const std::uint8_t* body, std::size_t size)
{
    CBodyReader reader(body, size);
    std::uint8_t count = 0;
    if (!reader.ReadU8(count) || count == 0) return 0;

    CBoardPage page = m_aBoard;
    // The copy still holds the old texts in rows this body does not fill, so the number -1 is what
    // marks them as empty.
    std::fill(std::begin(page.m_aiNumber), std::end(page.m_aiNumber), -1);
    const int stored = std::min<int>(count, CBoardPage::kRows);
    for (int i = 0; i < stored; ++i) {
        std::uint32_t number = 0;
        const std::uint8_t* writer = nullptr;
        std::uint8_t titleLength = 0;
        const std::uint8_t* title = nullptr;
        std::uint16_t year = 0, value = 0;
        std::uint8_t month = 0, day = 0, hour = 0, minute = 0;
        reader.ReadU32(number);
        reader.ReadSpan(writer, kWireNameSize);
        reader.ReadU8(titleLength);
        reader.ReadSpan(title, titleLength);
        reader.ReadU16(year);
        reader.ReadU8(month);
        reader.ReadU8(day);
        reader.ReadU8(hour);
        reader.ReadU8(minute);
        if (!reader.ReadU16(value)) return 0;  // a short body leaves the page as it was

        page.m_aiNumber[i] = static_cast<std::int32_t>(number);
        StoreName(page.m_aszWriter[i], writer);
        char* const text = page.m_aszTitle[i];
        std::memset(text, 0, CBoardPage::kTitleSize);
        // Asking for at most kTitleSize - 1 bytes leaves a zero of the fill above as the
        // terminator the abuse check and the masking rely on.
        const std::size_t n = CharBoundaryPrefix(reinterpret_cast<const char*>(title), titleLength, CBoardPage::kTitleSize - 1);
        std::memcpy(text, title, n);
        if (CheckAbuse(text)) MaskText(text);
        // Values out of range would make a longer text than the field holds: it is cut to the field.
        char date[32];
        // An ordinary date takes 16 characters, such as 2024/03/07 09:05. The widest values, year
        // 65535 and 255 in the other fields, make 21, which still fits this buffer.
        std::snprintf(date, sizeof date, "%04d/%02d/%02d %02d:%02d", year, month, day, hour, minute);
        CopyTextCut(page.m_aszDate[i], CBoardPage::kDateSize, date, sizeof date);
        page.m_awValue[i] = value;
    }
    // The page is kept with the highest number first. Only the two ends are compared, so the rows
    // are expected in sequence: 5, 6, 7 becomes 7, 6, 5, while 7, 6, 5 stays.
    if (page.m_aiNumber[0] < page.m_aiNumber[stored - 1]) {
        ReverseRows(page.m_aiNumber, stored);
        ReverseRows(page.m_aszWriter, stored);
        ReverseRows(page.m_aszTitle, stored);
        ReverseRows(page.m_aszDate, stored);
        ReverseRows(page.m_awValue, stored);
    }
    m_aBoard = page;
    return count;
}

int CServerData::ParseRankingList(const std::uint8_t* body, std::size_t size)
{
    CBodyReader reader(body, size);
    std::uint8_t count = 0;
    if (!reader.ReadU8(count) || count == 0) return 0;
    const int stored = std::min<int>(count, CRankingPage::kRows);
    // Records are read straight into the live page, so the length is checked before anything is
    // touched: ten rows need 220 bytes after the count.
    if (reader.Remaining() < stored * kRankingRecordSize) return 0;

    CRankingPage& page = m_aRanking;
    std::fill(std::begin(page.m_aiPlace), std::end(page.m_aiPlace), -1);
    for (int i = 0; i < stored; ++i) {
        std::uint32_t place = 0, score = 0;
        const std::uint8_t* name = nullptr;
        reader.ReadU32(place);
        reader.ReadU8(page.m_abyMark1[i]);
        reader.ReadU8(page.m_abyMark2[i]);
        reader.ReadSpan(name, kWireNameSize);
        reader.ReadU32(score);
        page.m_aiPlace[i] = static_cast<std::int32_t>(place);
        StoreName(page.m_aszName[i], name);
        page.m_aiScore[i] = static_cast<std::int32_t>(score);
    }
    // Unlike the board, the order here follows the page's flag and not the numbers received.
    if (page.m_bReverse) {
        ReverseRows(page.m_aiPlace, stored);
        ReverseRows(page.m_abyMark1, stored);
        ReverseRows(page.m_abyMark2, stored);
        ReverseRows(page.m_aszName, stored);
        ReverseRows(page.m_aiScore, stored);
    }
    return count;
}
