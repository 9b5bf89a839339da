/*
 * Keeps the notice as one constant table and gives it out in two forms, as separate lines and as
 * the joined message text, so the two cannot differ. The five titles come first and each marker
 * opens the section of the next title, so a new title needs its section at the same position and a
 * change of kPeerNoticeTitles.
 */
#include "tools/testpeer/lib/peer_notice.h"

#include <array>

namespace {

// No text begins with a colour letter, which the client would take for another one.
constexpr std::array<PeerNoticeLine, 23> kLines = {{
    {'Y', "[Loopback] Welcome to the test peer"},
    {'W', "How to play a game here"},
    {'W', "Served by the peer"},
    {'W', "Not served by the peer"},
    {'W', "About this notice"},
    {'W', kNoticeContentsMarker},
    {'Y', "This game server is the test peer on this machine."},
    {'W', "Any id and password log in; the peer keeps nothing"},
    {'W', "after it stops. Pick a title above to read its notice."},
    {'W', kNoticeContentsMarker},
    {'W', "In the waiting room make a room (Ctrl+C), pick"},
    {'W', "team 0 and press START once the opponent is ready."},
    {'W', "In the battle the arrows move and aim, Space fires,"},
    {'W', "F9 to F12 use items and F5 skips the turn."},
    {'W', kNoticeContentsMarker},
    {'G', "The server list, the login, this notice, the board,"},
    {'G', "the ranking, the options, the waiting room, the shop,"},
    {'G', "rooms and their battles, and the result."},
    {'W', kNoticeContentsMarker},
    {'R', "No guilds, no server commands, no web pages or banners,"},
    {'R', "and nothing kept after the peer stops."},
    {'W', kNoticeContentsMarker},
    {'W', "The peer sends this notice after the game login."},
}};

}  // namespace

std::span<const PeerNoticeLine> PeerNoticeLines() { return kLines; }

std::string PeerNoticeText()
{
    std::string text;
    for (const PeerNoticeLine& line : kLines) {
        // The separator goes before each line but the first, so the text does not end in CR LF. It
        // begins "Y[Loopback] Welcome to the test peer", CR LF, "WHow to play a game here".
        if (!text.empty()) text += "\r\n";
        text += line.colour;
        text += line.text;
    }
    return text;
}
