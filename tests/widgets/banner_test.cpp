/*
 * Checks the banner strips at the top of the screen: the timing and drawing of the rotating left
 * banner, the address a click on either strip yields, and the cursor shown over them. The rotator
 * is stepped by hand with Tick and its fields are set directly, so no test waits for a clock.
 * Addresses come from the settings for the left strip and from bannerURL.dat for the right one.
 * Settings, data folder and profile are shared by the process, so the link tests run in a fixture
 * that restores them.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/widgets/banner_links.h"
#include "client/widgets/banner_rotator.h"
#include "client/widgets/cursor.h"
#include "tests/widgets/ui_harness.h"
#include "client/variant/build_profile.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "client/base/game_settings.h"
#include "tests/support/test_support.h"

namespace {

TEST(BannerRotator, SlidesAfterFiftyTicksAndShowsTheNextBanner)
{
    CBannerRotator r;
    for (int tick = 1; tick < 50; ++tick) {
        r.Tick();
        ASSERT_EQ(r.m_bSliding, 0) << tick;
    }
    r.Tick();   // tick 50
    EXPECT_EQ(r.m_bSliding, 1);
    EXPECT_EQ(r.m_nSlideStep, 0);
    for (int step = 1; step < 16; ++step) r.Tick();
    EXPECT_EQ(r.m_nCurrent, 0);
    r.Tick();   // 16 ticks after the slide began
    EXPECT_EQ(r.m_bSliding, 0);
    EXPECT_EQ(r.m_nCurrent, 1);
    EXPECT_EQ(r.m_nPause, 50);
    // A cycle is 50 ticks of rest and 16 of sliding, 66 in all. Two more cycles take the banner
    // from 1 to 2 and then round to 0.
    for (int tick = 0; tick < 2 * 66; ++tick) r.Tick();
    EXPECT_EQ(r.m_nCurrent, 0);   // three cycles: back to the first banner
}

TEST(BannerRotator, DrawsTheStripAndBothBannersWhileSliding)
{
    CGraphicsManager g(nullptr, nullptr, 640, 480);
    for (int id = 400; id < 403; ++id) widgettest::AddTestPicture(g, id, 160, 58);
    CBannerRotator r;
    r.m_nCurrent = 2;
    r.Draw(&g);
    struct Point {
        int x, y, picture;
    };
    // A picture of 160 by 58 placed at (5, 4) covers x 5-164 and y 4-61. The first two points are
    // its opposite corners, the other four lie one pixel outside each edge.
    for (const Point p : {Point{5, 4, 402}, Point{164, 61, 402}, Point{4, 30, -1}, Point{165, 30, -1},
                          Point{50, 3, -1}, Point{50, 62, -1}}) {
        EXPECT_EQ(widgettest::PictureAt(g, p.x, p.y), p.picture) << p.x << "," << p.y;
        EXPECT_EQ(widgettest::SpotAt(g, p.x, p.y).depth, 0);
        EXPECT_EQ(widgettest::SpotAt(g, p.x, p.y).owner, nullptr);
    }

    // Slide step 7: the incoming banner (400) in lines 4-19, the outgoing one (402) in lines 20-61.
    g.BeginFrame(0);
    r.m_bSliding = 1;
    r.m_nSlideStep = 7;
    r.Draw(&g);
    for (int y = 0; y < 70; ++y) {
        // The 16 incoming lines and the 42 outgoing ones add up to the 58 lines of the strip, so
        // the slide leaves no gap and draws nothing beyond it.
        const int expected = y < 4 || y > 61 ? -1 : y < 20 ? 400 : 402;
        EXPECT_EQ(widgettest::PictureAt(g, 50, y), expected) << "line " << y;
    }
}

TEST(BannerRotator, MissingPicturesDrawNothing)
{
    CGraphicsManager g(nullptr, nullptr, 640, 480);
    CBannerRotator r;
    r.Draw(&g);
    r.m_bSliding = 1;
    r.Draw(&g);
    EXPECT_EQ(g.NodeCount(), 480);   // one background span per line
}

// Gives each test known addresses and an empty data folder of its own. The destructor's body runs
// before the member dir is destroyed, so the data folder is switched away while the directory
// still exists.
struct BannerSettings : testing::Test {
    BannerSettings()
    {
        GameSettings s = DefaultSettings();
        s.bannerUrls = {"http://a.example/", "http://b.example/", "https://c.example/"};
        s.bannerDefaultUrl = "http://default.example/";
        SetCurrentSettings(s);
        platform::SetDataFolder(dir.path().string());
    }
    ~BannerSettings() override
    {
        platform::SetDataFolder("");
        SetCurrentSettings(DefaultSettings());
        SelectProfile(kQuorvane2Profile);
    }
    testsupport::TempDir dir;
};

TEST_F(BannerSettings, RightStripOpensTheScreensLine)
{
    // The first line ends in CR LF and the others in LF, and neither may reach the address. The
    // letters after the hex escapes are not hex digits; a letter from a to f there would become
    // part of the escape.
    testsupport::WriteFile(dir / "bannerURL.dat",
                           std::string("http://one/\r\nhttp://two/page\x01junk\nhttp://three/\xB0tail\n"));
    const CBannerRotator r;
    struct Row {
        int mode, x, y;
        std::string url;
    };
    const Row rows[] = {
        {2, 300, 30, "http://two/page"},   // cut at the control byte
        {1, 170, 4, "http://one/"},
        {3, 636, 62, "http://three/"},     // cut at the byte with the top bit set
        {4, 300, 30, ""},                  // the file has no fourth line
        {2, 100, 30, "http://a.example/"}, // the left strip: the banner shown
        {2, 300, 63, ""},
        {6, 300, 30, ""},                  // battle, error and logo screens open nothing
        {8, 100, 30, ""},
        {12, 300, 30, ""},
        {0, 300, 30, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(BannerClickUrl(row.mode, row.x, row.y, r), row.url) << row.mode << " " << row.x << "," << row.y;
    EXPECT_EQ(CBannerLinks::ReadUrl(0), "");
}

TEST_F(BannerSettings, AClickOnAStripGoesToTheLinkOpener)
{
    testsupport::WriteFile(dir / "bannerURL.dat", std::string("http://one/\nhttp://two/\nftp://three/\n"));
    // With opening switched off the test starts no browser, while the requests are still recorded
    // for the comparison below.
    platform::EnableLinkOpening(false);
    platform::ClearRequestedLinks();
    CBannerRotator r;
    r.m_nCurrent = 1;
    EXPECT_TRUE(OpenBannerClick(2, 400, 30, r));
    EXPECT_TRUE(OpenBannerClick(5, 50, 30, r));
    EXPECT_FALSE(OpenBannerClick(3, 400, 30, r));   // not http or https: refused by the opener
    EXPECT_FALSE(OpenBannerClick(6, 400, 30, r));   // the battle opens nothing
    EXPECT_FALSE(OpenBannerClick(2, 400, 100, r));
    // The ftp address is listed although its click returned false: it reached the opener and was
    // refused there. The clicks in mode 6 and at y 100 left no entry.
    const std::vector<std::string> expected = {"http://two/", "http://b.example/", "ftp://three/"};
    EXPECT_EQ(platform::RequestedLinks(), expected);
    platform::ClearRequestedLinks();
}

TEST_F(BannerSettings, LongLinesAreCut)
{
    testsupport::WriteFile(dir / "bannerURL.dat", "http://" + std::string(400, 'x') + "\nhttp://second/\n");
    EXPECT_EQ(CBannerLinks::ReadUrl(1).size(), 254u);
    EXPECT_EQ(CBannerLinks::ReadUrl(2), "http://second/");
    const CBannerRotator r;
    EXPECT_EQ(BannerClickUrl(1, 300, 30, r).size(), kBannerClickUrlBytes);
}

TEST_F(BannerSettings, WithoutTheFileTheDefaultAddressAndNoneInTheSecondProgram)
{
    CBannerRotator r;
    r.m_nCurrent = 2;
    EXPECT_EQ(CBannerLinks::ReadUrl(5), "http://default.example/");
    EXPECT_EQ(r.CurrentUrl(), "https://c.example/");
    SelectProfile(kHalcyraProfile);
    EXPECT_EQ(CBannerLinks::ReadUrl(5), "");
    EXPECT_EQ(r.CurrentUrl(), "");
    EXPECT_EQ(BannerClickUrl(2, 100, 30, r), "");
    EXPECT_EQ(BannerClickUrl(2, 300, 30, r), "");
}

TEST(BannerCursor, LinkShapeOverTheStripsOutsideTheQuietScreens)
{
    struct Row {
        int mode, x, y, shape;
    };
    // The 77 is the shape passed in, which comes back unchanged in modes 0, 6, 8 and 13. The area
    // is a line tighter at top and bottom than the one for clicks: y 4 and y 62 open a link on the
    // right strip but show the animated cursor here.
    const Row rows[] = {
        {2, 5, 5, kCursorLink},     {2, 165, 61, kCursorLink}, {2, 166, 30, kCursorAnimated},
        {2, 170, 30, kCursorLink},  {2, 636, 5, kCursorLink},  {2, 300, 62, kCursorAnimated},
        {2, 300, 4, kCursorAnimated}, {12, 100, 30, kCursorLink}, {6, 100, 30, 77},
        {8, 100, 30, 77},           {13, 100, 30, 77},         {0, 100, 30, 77},
    };
    for (const Row& r : rows) EXPECT_EQ(BannerCursorShape(r.mode, r.x, r.y, 77), r.shape) << r.mode << " " << r.x;
}

}  // namespace
