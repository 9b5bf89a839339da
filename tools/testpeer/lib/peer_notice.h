// The notice the standing peer sends after the game login: a notice board as the lobby shows it, five
// titles, then each title's notice after a "[contents]" line. Every line of the text begins with its
// colour letter (B blue, D black, G green, R red, W white, Y yellow), which the client takes off.
#pragma once

#include <span>
#include <string>
#include <string_view>

struct PeerNoticeLine {
    char colour;             // one of "BDGRWY"
    std::string_view text;   // as the lobby shows it
};

inline constexpr int kPeerNoticeTitles = 5;
inline constexpr std::string_view kNoticeContentsMarker = "[contents]";

// The board's lines in order: the titles, then the marker and the lines of each notice.
std::span<const PeerNoticeLine> PeerNoticeLines();
// The text of the notice message: each line its colour letter and text, lines parted by CR LF.
std::string PeerNoticeText();
