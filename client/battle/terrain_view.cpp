// The terrain's camera and drawing.
#include "client/battle/terrain.h"

#include "client/render/graphics_manager.h"
#include "platform/random.h"

namespace {

constexpr int kHalfViewWidth = CTerrain::kViewWidth / 2;
constexpr int kHalfViewHeight = CTerrain::kViewHeight / 2;
constexpr int kEaseDivisor = 5;   // the view moves a fifth of the way each tick
// First picture of each overlay: ten frames apart, or twenty on the long-overlay stage.
constexpr int kOverlayBases[CTerrain::kOverlays] = {5012, 5022, 5032};
// The starts lie as far apart as one run has pictures, so the overlays' picture ids do not
// overlap.
constexpr int kLongOverlayBases[CTerrain::kOverlays] = {5012, 5032, 5052};

// Integer division gives 0 for a gap under 5, which would stop the view up to 4 pixels short. A
// gap of 23 moves it 4 and a gap of 3 moves it 1, so it does arrive.
int StepTowards(int ideal, int view)
{
    const int step = (ideal - view) / kEaseDivisor;
    if (step != 0 || ideal == view) return step;
    return ideal > view ? 1 : -1;
}

}  // namespace

int CTerrain::ClampViewX(int x) const
{
    // The last column never reaches the screen: the bound is width - 641.
    if (x < 0) x = 0;
    // Applied last, so this bound wins on a stage narrower than 641 columns: a width of 400 gives
    // -241 for any x.
    if (x > m_iWidth - kViewWidth - 1) x = m_iWidth - kViewWidth - 1;
    return x;
}

int CTerrain::ClampViewY(int y)
{
    if (y < 0) y = 0;
    // The bound lies 80 rows past the last full view at 480, so the view can reach below the
    // world; DrawAt stops at the last row.
    if (y > kMaxViewY) y = kMaxViewY;
    return y;
}

int CTerrain::IdealViewX() const { return ClampViewX(m_iTargetX - kHalfViewWidth); }

int CTerrain::IdealViewY() const { return ClampViewY(m_iTargetY - kHalfViewHeight); }

void CTerrain::SetCameraTarget(int x, int y, int jump)
{
    m_iTargetX = x;
    m_iTargetY = y;
    if (m_iTargetX < 0) m_iTargetX = 0;
    if (m_iTargetY < 0) m_iTargetY = 0;
    if (m_iTargetX > m_iWidth - 1) m_iTargetX = m_iWidth - 1;
    if (m_iTargetY >= kRows) m_iTargetY = kRows - 1;
    // The target is clamped by now, and the view lands on it at once. Without a jump UpdateCamera
    // eases it there over the coming ticks.
    if (jump) {
        m_iViewX = IdealViewX();
        m_iViewY = IdealViewY();
    }
}

void CTerrain::UpdateCamera()
{
    const int runLength = m_bLongOverlay ? kLongOverlayFrames : kOverlayFrames;
    for (int& timer : m_aiOverlayTimer) {
        // A timer of -1 is idle. A started one is 0 on its first tick and counts up to runLength -
        // 1 before it goes idle again.
        if (timer == -1) {
            if (m_VisualRandom.Next() % kOverlayStartChance == 0) timer = 0;
        } else if (++timer >= runLength) {
            timer = -1;
        }
    }
    const int gx = IdealViewX();
    const int gy = IdealViewY();
    m_iViewX = ClampViewX(m_iViewX + StepTowards(gx, m_iViewX));
    m_iViewY = ClampViewY(m_iViewY + StepTowards(gy, m_iViewY));
}

void CTerrain::Draw(CGraphicsManager* graphics, bool whiteMode) const
{
    DrawAt(graphics, m_iViewX, m_iViewY, whiteMode);
}

void CTerrain::DrawShaken(CGraphicsManager* graphics, int dx, int dy, bool whiteMode) const
{
    // The shaken view is clamped too, so a shake at the edge of the world moves the picture less
    // or not at all.
    DrawAt(graphics, ClampViewX(m_iViewX + dx), ClampViewY(m_iViewY + dy), whiteMode);
}

void CTerrain::DrawAt(CGraphicsManager* graphics, int vx, int vy, bool whiteMode) const
{
    if (!graphics) return;
    const auto picture = [&](int id, int x, int y) {
        if (whiteMode)
            graphics->DrawPictureBlended(id, x, y, kWhite, kBackgroundDepth, 0, nullptr);
        else
            graphics->DrawPicture(id, x, y, kBackgroundDepth, 0, nullptr);
    };
    // The background moves at half speed.
    const int bx = -(vx / 2);
    const int by = -(vy / 2);
    picture(kBackgroundPicture, bx, by);
    for (int i = 0; i < kOverlays; ++i) {
        const int t = m_aiOverlayTimer[static_cast<std::size_t>(i)];
        if (t == -1) continue;
        // The timer picks the picture: 0 to 19 halved gives 0 to 9, and 0 to 79 divided by 4 gives
        // 0 to 19. A change to a run length needs these divisors and the bases changed with it.
        picture(m_bLongOverlay ? kLongOverlayBases[i] + t / 4 : kOverlayBases[i] + t / 2, bx, by);
    }
    // With vy = 560 only 400 rows are left to draw.
    for (int j = 0; j < kViewHeight && vy + j < kRows; ++j) {
        const std::uint16_t* row = SpanRow(vy + j);
        if (!row) continue;
        if (whiteMode)
            graphics->DrawSpanRowsBlended(-vx, j, row, m_iWidth, 1, kWhite, kGroundDepth, nullptr);
        else
            graphics->DrawSpanRows(-vx, j, row, m_iWidth, 1, kGroundDepth, nullptr);
    }
}
