// What the lobby's three source files share: picture ids, dialog pictures, colours, the button tables'
// row type and the small drawing and sending helpers. Only the lobby includes it.
#pragma once

#include <cstdint>

#include "client/base/make_color.h"
#include "client/screens/button_table.h"

namespace lobby {

inline constexpr int kInfoPictures = 900;
inline constexpr int kScreenPictures = 1000;
inline constexpr int kPostPictures = 1100;
inline constexpr int kRankMarkPictures = 100;
inline constexpr int kSecondMarkPictures = 200;
inline constexpr int kBoardPanelPicture = 1021;
inline constexpr int kPostPanelPicture = 1038;
inline constexpr int kRankingPanelPicture = 1063;
inline constexpr int kCaretPicture = 1080;

// Dialogs: pictures of the region's lobby sheet, shown at the middle of the frame for 3 seconds.
inline constexpr int kDialogEmptyTitle = 340;
inline constexpr int kDialogEmptyContent = 343;
inline constexpr int kDialogWriteBusy = 344;
inline constexpr int kDialogDeleteRefused = 345;
inline constexpr int kDialogRefused = 346;         // post not found, lobby request refused, quit
inline constexpr int kDialogWriteRefused = 347;
inline constexpr int kDialogGuildOwnName = 334;
inline constexpr int kDialogGuildOtherName = 335;

inline constexpr std::uint16_t kDepth = 10000;
inline constexpr std::uint16_t kWhite = MakeColor565(255, 255, 255);
inline constexpr std::uint16_t kBlack = MakeColor565(0, 0, 0);
inline constexpr std::uint16_t kHighlight = MakeColor565(230, 207, 146);   // hovered row, own rows, edited line
inline constexpr std::uint16_t kListedWriter = MakeColor565(217, 21, 134);

// Where the two marquees start over.
inline constexpr int kMarqueeStart = 620;
inline constexpr int kRankDateStart = 444;

inline constexpr int kSoundHover = 2;
inline constexpr int kSoundClick = 3;

// The three listed names whose posts the board shows in their own colour.
inline constexpr int kListedWriterNames[] = {5, 6, 7};

// The frame's clip rectangle around a scrolled text, put back to the whole frame when it goes.
class CScopedClip {
public:
    CScopedClip(int left, int right, int top, int bottom);
    ~CScopedClip();
    CScopedClip(const CScopedClip&) = delete;
    CScopedClip& operator=(const CScopedClip&) = delete;
};

// Enables or disables a button only when that changes, so that a button held down stays pressed.
void SetEnabled(int id, bool on);
void ShowDialog(int picture);
// A text with its shadow: black one pixel lower, then the colour.
void DrawShadowText(int x, int y, const char* text, std::uint16_t colour, int length = 0);
void DrawText(int x, int y, const char* text, std::uint16_t colour, int length = 0);
// A message with a 12-byte zero-padded name as its body, enciphered.
void SendName(std::uint16_t id, const char* name);

}  // namespace lobby
