// The broker's server list as the server selection screen reads, shows and hit-tests it: the records
// of S_BROKER_TIME, the notice text as shown, each row's colour, status text and load bars, and the row
// under the pointer (the shown name is server_name.h's). Kept apart from the screen so the rules read as one table
// and are tested (and fuzzed) alone.
#pragma once

#include <cstddef>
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
inline constexpr std::size_t kServerRecordSize = 52;

// Reads the S_BROKER_TIME records into `rows` (their probe cells reset to checking) and their delay
// words into `delays`: as many as the count byte announces, the body holds and `capacity` allows.
// Returns that count, or -1 (nothing read) for an empty body.
int ReadServerList(const std::uint8_t* body, std::size_t size, CServerRow* rows, int* delays, int capacity);

// The notice as shown: CR dropped, each LF as 8 blanks, zero-terminated in `out` of `capacity` bytes;
// the text is cut where the next character (or the 8 blanks) would not fit, never inside a two-byte
// character. Returns the length.
std::size_t FormatNotice(const std::uint8_t* body, std::size_t size, char* out, std::size_t capacity);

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

// A row's probe result as the window thread sees it now (the probe's thread writes it; a replay sees
// what the recorded run saw).
int ProbeResultSeen(const CServerRow& row);

}  // namespace server_list
