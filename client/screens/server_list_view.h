// How the server selection screen shows and hit-tests its list: the shown server name, each row's
// colour, status text and load bars, and the row under the pointer. Kept apart from the screen so the
// rules read as one table and are tested alone.
#pragma once

#include <cstdint>
#include <string>

struct CServerRow;

namespace server_list {

inline constexpr int kRowsPerColumn = 12;
inline constexpr int kVisibleRows = 2 * kRowsPerColumn;
inline constexpr int kColumnWidth = 257;
inline constexpr int kFirstLineY = 198;
inline constexpr int kLineHeight = 19;
inline constexpr int kMaxBars = 8;
inline constexpr int kProbeChecking = -1;
inline constexpr int kProbeTimedOut = -2;
// Loads that refuse joining: 90 and more ("full" dialog), 100 and more (not even a try).
inline constexpr int kBusyLoad = 90;
inline constexpr int kFullLoad = 100;

// The text shown for a server name: what follows its first '>' when it has one, without one trailing
// '*'. The login screen shows the joined server the same way.
std::string ShownServerName(const char* name);
// Rows this client may join carry "600" in their name.
bool IsOwnVersionServer(const char* name);
// A classic server (the name holds the Korean "classic server").
bool IsClassicServer(const char* name);

struct RowView {
    std::uint16_t colour = 0;
    std::string status;     // "   10ms", "Check..", "timeout", "F u l l"
    int bars = 0;           // load bars, 0..8
};

// A row as drawn; `nameFilter` greys rows of other versions.
RowView ViewRow(const CServerRow& row, bool hovered, bool nameFilter);

// The list row under (x, y) with the list scrolled to `scroll`, before the row's own state is asked:
// -1 outside both columns.
int RowAtPoint(int x, int y, int scroll);
// Whether a listed row may be hovered and clicked: it exists, is open and has not failed its probe.
bool IsPickableRow(const CServerRow& row, int index, int count);

}  // namespace server_list
