/*
 * Holds the display side of the server list: the name as shown, a row's colour, status and bars,
 * the row under a point and whether it may be picked. Each function works from its arguments
 * alone, taking the probe result straight from the row's atomic cell. RowAtPoint knows only
 * geometry, so its index still has to pass IsPickableRow, which needs the row itself and the
 * list's count.
 */
#include "client/screens/server_list_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "client/base/make_color.h"
#include "client/server_data/server_data.h"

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
// Column edges are inclusive, so x 293 to 309 between the columns hits no row.
constexpr int kLeftColumnX0 = 53, kLeftColumnX1 = 292;
constexpr int kRightColumnX0 = 310, kRightColumnX1 = 549;

// A busy server's load is shown stretched by 2500 / 1500 before it becomes bars of 20.
constexpr int kLoadScaleNum = 2500, kLoadScaleDen = 1500;
constexpr int kLoadPerBar = 20;

std::size_t NameLength(const char* name) { return name ? ::strnlen(name, CServerRow::kNameSize) : 0; }

bool NameHolds(const char* name, const char* text)
{
    const std::string_view haystack(name ? name : "", NameLength(name));
    return haystack.find(text) != std::string_view::npos;
}

}  // namespace

std::string ShownServerName(const char* name)
{
    // Copies at most kNameSize bytes; a null name becomes an empty string.
    std::string shown(name ? name : "", NameLength(name));
    // Everything up to the first '>' goes, then one '*' at the end: "3>Alpha*" is shown as
    // "Alpha". A name with neither stays whole.
    if (const std::size_t at = shown.find('>'); at != std::string::npos) shown.erase(0, at + 1);
    if (!shown.empty() && shown.back() == '*') shown.pop_back();
    return shown;
}

bool IsOwnVersionServer(const char* name) { return NameHolds(name, kOwnVersionText); }

bool IsClassicServer(const char* name) { return NameHolds(name, kClassicServerText); }

RowView ViewRow(const CServerRow& row, bool hovered, bool nameFilter)
{
    RowView view;
    // A single load serves the whole view; loading again further down could pair one result's
    // colour with another's status.
    const int result = row.iProbeResult.load();
    const bool closed = row.byOpen == 0;
    bool grey = false;
    if (result > 0) {
        view.colour = hovered ? kHoveredColour : kAnsweredColour;
    } else if (result == kProbeChecking) {
        view.colour = kCheckingColour;
    } else {
        grey = true;
    }
    if (closed || (nameFilter && !IsOwnVersionServer(row.szName))) grey = true;
    if (grey) view.colour = kGreyColour;

    char status[16];
    // Closed is tested first, so a closed row reads "F u l l" whatever its probe says.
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
        const int load = grey ? row.wLoad : row.wLoad * kLoadScaleNum / kLoadScaleDen;
        // The added 1 gives even an idle server one bar. A stretched load of 140 or more reaches
        // the limit of 8, which an ungreyed row does from a load of 84.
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
    // A result of 0 or more means the probe was answered; checking (-1) and timed out (-2) both
    // fail this test.
    return index >= 0 && index < count && index < CServerData::kServerRows && row.iProbeResult.load() >= 0 &&
           row.byOpen != 0;
}

}  // namespace server_list
