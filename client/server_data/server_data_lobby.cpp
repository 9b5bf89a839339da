// Parsers of the main lobby's data: the notice board (login notice text or common.txt), the board page
// and the ranking page.
#include "client/server_data/server_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "client/net/body_reader.h"
#include "client/base/debug_print.h"
#include "client/data/word_filter.h"
#include "platform/paths.h"

namespace {

constexpr char kCommonNoticeFile[] = "common.txt";
// The comparison is made after the colour letters are taken off a line, and '[' is no such letter,
// so the marker reaches it whole.
constexpr char kYellowNoticeMarker[] = "[yellow-notice]";
// A received notice text shorter than this is taken as missing: common.txt stands in.
constexpr int kMinNoticeText = 10;
// Place 4, two marks 1 each and score 4 make 10 bytes; the other 12 are the name.
constexpr std::size_t kRankingRecordSize = 22;

// Colour codes of the letters that may open a notice line; W resets to the default colour.
int NoticeColour(char letter)
{
    // Only capitals count. The -1 for any other character tells LoadNoticeBoard that the prefix is
    // over and the text begins.
    switch (letter) {
    case 'B': return 3;
    case 'D': return 0;
    case 'G': return 4;
    case 'R': return 2;
    case 'W': return CServerData::kDefaultNoticeColour;
    case 'Y': return 1;
    default: return -1;
    }
}

template <typename T, std::size_t N>
void ReverseRows(T (&rows)[N], int count)
{
    // Only the first count rows turn round, so unused rows stay at the end; count must not exceed
    // N.
    std::reverse(rows, rows + count);
}

}  // namespace

void FormatBoardDate(char (&out)[CBoardPage::kDateSize], unsigned year, unsigned month, unsigned day, unsigned hour,
                     unsigned minute)
{
    // Values out of range would make a longer text than the field holds: it is cut to the field.
    char date[32];
    // The widths are minimums: 2004, 3, 7, 9, 5 gives "2004/03/07 09:05". With the 16-bit year and
    // 8-bit parts ParseBoardList passes, the longest text is 21 characters, so this buffer holds
    // it and only the copy below cuts.
    std::snprintf(date, sizeof date, "%04u/%02u/%02u %02u:%02u", year, month, day, hour, minute);
    CopyTextCut(out, CBoardPage::kDateSize, date, sizeof date);
}

// Splits the text into coloured lines and separates the yellow ones. When neither the text nor the
// file can be used, the board is left as one empty line in the default colour.
void CServerData::LoadNoticeBoard(const char* text, int size)
{
    DebugPrint("sizeOld = %d \n", size);
    // The copy loop below writes no terminators; these zeros end each line and let strcmp work on
    // it.
    std::memset(m_aNoticeLines, 0, sizeof m_aNoticeLines);
    std::memset(m_abyNoticeColour, kDefaultNoticeColour, sizeof m_abyNoticeColour);
    int lineCount = 1;
    m_iNoticeLines = lineCount;
    m_iYellowFirst = 0;
    m_iYellowLines = 0;

    // Declared outside the block because text may point into it until the loop has finished.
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
            // Text after the last row is dropped, which keeps line a valid index. A newline at the
            // very end of the text still opens one more, empty line.
            if (line + 1 >= kNoticeMaxLines) break;
            ++line;
            ++lineCount;
            column = 0;
            inPrefix = true;
            continue;
        }
        if (c == '\r') continue;
        // Several letters may stand in a row and the last one wins: "RYHello" becomes "Hello" in
        // colour 1.
        if (inPrefix) {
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
        // A line that is too long is cut, not wrapped. The scan goes on to the newline, so a
        // single byte after a dropped pair can still take the last column.
        if (column + width <= kNoticeLineChars) {
            std::memcpy(m_aNoticeLines[line] + column, text + i, width);
            column += width;
        }
        // The loop itself steps one byte; this adds the second byte of a pair, so that it is not
        // read as a character of its own.
        i += static_cast<int>(width) - 1;
    }

    m_iNoticeLines = lineCount;
    for (int k = 0; k < lineCount; ++k) {
        if (std::strcmp(m_aNoticeLines[k], kYellowNoticeMarker) == 0) {
            // The normal lines end just before the first marker, and the marker itself is not
            // shown among them.
            m_iNoticeLines = k;
            m_iYellowFirst = k + 1;
            m_iYellowLines = lineCount - k;
            break;
        }
    }
}

// Returns the count as sent, which may exceed the rows stored; 0 means an empty or short body.
int CServerData::ParseBoardList(const std::uint8_t* body, std::size_t size)
{
    CBodyReader reader(body, size);
    const std::uint8_t count = reader.ReadU8();
    if (reader.Failed() || count == 0) return 0;

    // Rows are filled in a copy and assigned at the end, so a body that breaks off in a later row
    // cannot leave a half-new page.
    CBoardPage page = m_aBoard;
    std::fill(std::begin(page.m_aiNumber), std::end(page.m_aiNumber), -1);
    const int stored = std::min<int>(count, CBoardPage::kRows);
    for (int i = 0; i < stored; ++i) {
        const std::uint32_t number = reader.ReadU32();
        reader.ReadText(page.m_aszWriter[i]);
        const std::uint8_t titleLength = reader.ReadU8();
        char title[UINT8_MAX + 1] = {};
        // The whole title is read even if the field is smaller, so the reader stands at the date
        // afterwards. A length byte of 255 still leaves a final zero in the 256-byte buffer.
        reader.ReadBytes(title, titleLength);
        const unsigned year = reader.ReadU16();
        const unsigned month = reader.ReadU8();
        const unsigned day = reader.ReadU8();
        const unsigned hour = reader.ReadU8();
        const unsigned minute = reader.ReadU8();
        const std::uint16_t value = reader.ReadU16();
        if (reader.Failed()) return 0;  // a short body leaves the page as it was

        page.m_aiNumber[i] = static_cast<std::int32_t>(number);
        char* const text = page.m_aszTitle[i];
        CopyTextCut(text, CBoardPage::kTitleSize, title, titleLength);
        // The filter sees the title after cutting, exactly as it is stored.
        if (CheckAbuse(text)) MaskText(text);
        FormatBoardDate(page.m_aszDate[i], year, month, day, hour, minute);
        page.m_awValue[i] = value;
    }
    // Puts the highest number first by comparing only the two ends: 10, 11, 12 is turned round and
    // 12, 11, 10 stays.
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
    const std::uint8_t count = reader.ReadU8();
    if (reader.Failed() || count == 0) return 0;
    const int stored = std::min<int>(count, CRankingPage::kRows);
    // Rows are written straight into m_aRanking, so the length has to be proved before the first
    // write.
    if (reader.Remaining() < stored * kRankingRecordSize) return 0;

    CRankingPage& page = m_aRanking;
    std::fill(std::begin(page.m_aiPlace), std::end(page.m_aiPlace), -1);
    for (int i = 0; i < stored; ++i) {
        page.m_aiPlace[i] = reader.ReadI32();
        page.m_abyMark1[i] = reader.ReadU8();
        page.m_abyMark2[i] = reader.ReadU8();
        reader.ReadText(page.m_aszName[i]);
        page.m_aiScore[i] = reader.ReadI32();
    }
    // The flag belongs to the page, not to the message. Each column is turned separately, so a new
    // column needs its own line here.
    if (page.m_bReverse) {
        ReverseRows(page.m_aiPlace, stored);
        ReverseRows(page.m_abyMark1, stored);
        ReverseRows(page.m_abyMark2, stored);
        ReverseRows(page.m_aszName, stored);
        ReverseRows(page.m_aiScore, stored);
    }
    return count;
}
