// The notice the standing peer sends after the game login, read as the client reads it: a board the
// lobby shows (more than its five titles, each title with its notice), every line as the peer means it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "client/server_data/server_data.h"
#include "tools/testpeer/lib/peer_notice.h"

namespace {

std::uint8_t ColourCode(char letter)
{
    switch (letter) {
    case 'B': return 3;
    case 'D': return 0;
    case 'G': return 4;
    case 'R': return 2;
    case 'Y': return 1;
    default: return CServerData::kDefaultNoticeColour;
    }
}

TEST(PeerNotice, TheClientReadsABoardOfFiveTitlesEachWithItsNotice)
{
    const std::string text = PeerNoticeText();
    auto data = std::make_unique<CServerData>();
    data->LoadNoticeBoard(text.data(), static_cast<int>(text.size()));

    // Every line arrives whole in its colour: no text begins with a letter the client takes for a colour.
    const auto lines = PeerNoticeLines();
    ASSERT_EQ(data->m_iNoticeLines, static_cast<int>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(std::string_view(data->m_aNoticeLines[i]), lines[i].text) << "line " << i;
        EXPECT_EQ(data->m_abyNoticeColour[i], ColourCode(lines[i].colour)) << "line " << i;
    }

    // The lobby shows a board of more than four lines: lines 0-4 the titles, then one "[contents]" line
    // before each title's notice, which has lines of its own (ten fit the panel).
    ASSERT_GT(data->m_iNoticeLines, kPeerNoticeTitles);
    for (int k = 0; k < kPeerNoticeTitles; ++k)
        EXPECT_NE(std::string_view(data->m_aNoticeLines[k]), kNoticeContentsMarker) << "title " << k;
    EXPECT_EQ(std::string_view(data->m_aNoticeLines[kPeerNoticeTitles]), kNoticeContentsMarker);
    int notices = 0, shown = 0;
    for (int i = kPeerNoticeTitles; i <= data->m_iNoticeLines; ++i) {
        if (i < data->m_iNoticeLines && std::string_view(data->m_aNoticeLines[i]) != kNoticeContentsMarker) {
            ++shown;
            continue;
        }
        if (i > kPeerNoticeTitles) {
            EXPECT_GE(shown, 1) << "notice " << notices - 1 << " is empty";
            EXPECT_LE(shown, 10) << "notice " << notices - 1;
        }
        ++notices;
        shown = 0;
    }
    EXPECT_EQ(notices - 1, kPeerNoticeTitles);
}

}  // namespace
