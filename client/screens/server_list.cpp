/*
 * Turns the broker's list reply and notice into rows and text, and works out how a row looks,
 * which row a point hits and whether it can be picked. ReadServerList fills the caller's arrays
 * and sets each row to checking; ViewRow and IsPickableRow later judge a row by its open flag and
 * its probe result, read through ProbeResultSeen. No state is kept here: scroll, hover and row
 * count come from the caller.
 */
#include "client/screens/server_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "client/base/make_color.h"
#include "client/net/body_reader.h"
#include "client/server_data/server_data.h"
#include "platform/run_log.h"

namespace server_list {
namespace {

// "classic server" as the servers name it (Korean, CP949).
constexpr const char* kClassicServerText = "\xc5\xac\xb7\xa1\xbd\xc4\xbc\xad\xb9\xf6";
constexpr const char* kOwnVersionText = "600";

constexpr std::uint16_t kHoveredColour = MakeColor565(200, 150, 150);
constexpr std::uint16_t kAnsweredColour = MakeColor565(255, 255, 255);
constexpr std::uint16_t kCheckingColour = MakeColor565(150, 150, 150);
constexpr std::uint16_t kGreyColour = MakeColor565(80, 80, 80);

// The list area and its two columns.
constexpr int kAreaTop = 190, kAreaBottom = 430;
constexpr int kAreaLeft = 45, kAreaRight = 557;
constexpr int kLeftColumnX0 = 53, kLeftColumnX1 = 292;
constexpr int kRightColumnX0 = 310, kRightColumnX1 = 549;

// A busy server's load is shown stretched by 2500 / 1500 before it becomes bars of 20.
constexpr int kLoadScaleNum = 2500, kLoadScaleDen = 1500;
constexpr int kLoadPerBar = 20;
constexpr std::size_t kServerNameField = 40;
constexpr int kLineFeedBlanks = 8;

// The count stops at kNameSize, so a name without a closing zero is not read beyond it; null gives
// 0.
std::size_t NameLength(const char* name) { return name ? ::strnlen(name, CServerRow::kNameSize) : 0; }

bool NameHolds(const char* name, const char* text)
{
    const std::string_view haystack(name ? name : "", NameLength(name));
    return haystack.find(text) != std::string_view::npos;
}

}  // namespace

// Both arrays need room for `capacity` entries, as row i and delay i are filled together. Entries
// past the returned count keep their old contents.
int ReadServerList(const std::uint8_t* body, std::size_t size, CServerRow* rows, int* delays, int capacity)
{
    CBodyReader reader(body, size);
    const int announced = reader.ReadU8();
    if (reader.Failed()) return -1;
    // Only the records the body really holds are taken.
    const int present = static_cast<int>(reader.Remaining() / kServerRecordSize);
    // A count byte of 5 in a 150-byte body leaves 149 bytes, and 149 / 52 = 2 whole records, so at
    // most 2 rows are read.
    const int count = std::min({announced, present, capacity});
    for (int i = 0; i < count; ++i) {
        CServerRow& row = rows[i];
        row.Clear();
        // The reads follow the record's layout: their order and their total of kServerRecordSize
        // bytes must hold, or every later record is read from the wrong place.
        row.byOpen = reader.ReadU8();
        reader.ReadText(row.szName, kServerNameField);
        reader.ReadBytes(row.abyAddress, sizeof row.abyAddress);
        row.wPortBase = reader.ReadU16();
        row.byPortCount = reader.ReadU8();
        row.wLoad = reader.ReadU16();
        delays[i] = reader.ReadU16();
        row.byAnswered = 0;
        row.iProbeResult = kProbeChecking;
    }
    return count;
}

std::size_t FormatNotice(const std::uint8_t* body, std::size_t size, char* out, std::size_t capacity)
{
    if (capacity == 0) return 0;
    // One byte is held back for the closing zero. With a capacity of 10, "A", LF, "B" gives A and
    // 8 blanks, which fills the 9 bytes; B is cut and 9 is returned.
    const std::size_t room = capacity - 1;
    std::size_t n = 0;
    for (std::size_t i = 0; i < size && body[i] != 0; ++i) {
        const std::uint8_t c = body[i];
        if (c == '\r') continue;
        if (c == '\n') {
            if (n + kLineFeedBlanks > room) break;
            std::memset(out + n, ' ', kLineFeedBlanks);
            n += kLineFeedBlanks;
            continue;
        }
        if (c & 0x80) {
            // A two-byte character goes whole or not at all (a zero ends the text, even after a lead byte).
            if (i + 1 >= size || body[i + 1] == 0 || n + 2 > room) break;
            out[n++] = static_cast<char>(c);
            // Stepping `i` here keeps the second byte from being taken as a character of its own.
            out[n++] = static_cast<char>(body[++i]);
            continue;
        }
        if (n + 1 > room) break;
        out[n++] = static_cast<char>(c);
    }
    out[n] = 0;
    return n;
}

bool IsOwnVersionServer(const char* name) { return NameHolds(name, kOwnVersionText); }

bool IsClassicServer(const char* name) { return NameHolds(name, kClassicServerText); }

RowView ViewRow(const CServerRow& row, bool hovered, bool nameFilter)
{
    RowView view;
    // Read once, so that colour, status and bars agree even if the probe's thread stores a new
    // result meanwhile.
    const int result = ProbeResultSeen(row);
    const bool closed = row.byOpen == 0;
    bool grey = false;
    if (result > 0) {
        view.colour = hovered ? kHoveredColour : kAnsweredColour;
    } else if (result == kProbeChecking) {
        view.colour = kCheckingColour;
    } else {
        grey = true;
    }
    // Grey overrides the colour picked above and also selects the unstretched load for the bars
    // below.
    if (closed || (nameFilter && !IsOwnVersionServer(row.szName))) grey = true;
    if (grey) view.colour = kGreyColour;

    char status[16];
    if (closed)
        std::snprintf(status, sizeof status, "F u l l");
    else if (result >= 0)
        std::snprintf(status, sizeof status, "%5dms", result);
    else if (result == kProbeChecking)
        std::snprintf(status, sizeof status, "Check..");
    else
        std::snprintf(status, sizeof status, "timeout");
    view.status = status;

    if (closed || result == kProbeTimedOut) {
        view.bars = kMaxBars;
    } else if (result == kProbeChecking) {
        view.bars = 0;
    } else {
        // Multiplying first matters, as 2500 / 1500 alone would be 1. A load of 60 becomes 100 and
        // shows 100 / 20 + 1 = 6 bars; in a grey row it stays 60 and shows 4.
        const int load = grey ? row.wLoad : row.wLoad * kLoadScaleNum / kLoadScaleDen;
        view.bars = std::min(load / kLoadPerBar + 1, kMaxBars);
    }
    return view;
}

int RowAtPoint(int x, int y, int scroll)
{
    if (y <= kAreaTop || y >= kAreaBottom || x <= kAreaLeft || x >= kAreaRight) return -1;
    const int line = (y - kFirstLineY) / kLineHeight;
    // Below the last line of a column lies no row of that column.
    if (line >= kRowsPerColumn) return -1;
    if (x >= kLeftColumnX0 && x <= kLeftColumnX1) return line + scroll;
    if (x >= kRightColumnX0 && x <= kRightColumnX1) return line + scroll + kRowsPerColumn;
    return -1;
}

bool IsPickableRow(const CServerRow& row, int index, int count)
{
    return index >= 0 && index < count && index < CServerData::kServerRows && ProbeResultSeen(row) >= 0 &&
           row.byOpen != 0;
}

int ProbeResultSeen(const CServerRow& row)
{
    return static_cast<int>(platform::LoggedValue(platform::RunValue::Probe, [&row] { return row.iProbeResult.load(); }));
}

}  // namespace server_list
