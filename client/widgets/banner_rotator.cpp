/*
 * Runs a two-phase cycle: Tick counts down a pause, then steps a slide, and moves m_nCurrent on
 * only when the slide ends. Until then Draw and CurrentUrl both treat the outgoing banner as the
 * current one. Draw changes no state, so the speed depends on the Tick calls alone.
 */
#include "client/widgets/banner_rotator.h"

#include "client/render/graphics_manager.h"
#include "client/render/picture_frame.h"
#include "client/variant/build_profile.h"
#include "client/base/game_settings.h"

void CBannerRotator::Tick()
{
    if (m_bSliding) {
        // Steps 0 to 15 can be drawn; the 16th tick of a slide ends it before m_nSlideStep could
        // index past kSlideOffsets.
        if (++m_nSlideStep >= kSlideSteps) {
            m_bSliding = 0;
            m_nSlideStep = 0;
            m_nPause = kPauseTicks;
            m_nCurrent = (m_nCurrent + 1) % kBanners;
        }
    } else if (--m_nPause <= 0) {
        m_bSliding = 1;
        m_nSlideStep = 0;
    }
}

void CBannerRotator::Draw(CGraphicsManager* graphics) const
{
    const CPictureFrame* current = graphics->FindPicture(kFirstPicture + m_nCurrent);
    if (!m_bSliding) {
        if (current)
            graphics->DrawRawRows(kX, kY, current->m_pPlane.get(), current->m_iWidth, current->m_iHeight, 0, nullptr);
        return;
    }
    // At step 6 the offset is 13: the next banner fills 13 lines from y 4, the current one the
    // other 45 from y 17.
    const int offset = kSlideOffsets[static_cast<std::size_t>(m_nSlideStep)];
    // The incoming banner is squeezed into the top lines, the outgoing one into the rest below it.
    if (const CPictureFrame* next = graphics->FindPicture(kFirstPicture + (m_nCurrent + 1) % kBanners))
        graphics->DrawRawRowsScaled(kX, kY, next->m_pPlane.get(), next->m_iWidth, next->m_iHeight, offset, 0, nullptr);
    if (current)
        graphics->DrawRawRowsScaled(kX, kY + offset, current->m_pPlane.get(), current->m_iWidth, current->m_iHeight,
                                    kHeight - offset, 0, nullptr);
}

std::string CBannerRotator::CurrentUrl() const
{
    if (!Profile().bannerAddresses) return {};
    return CurrentSettings().bannerUrls[static_cast<std::size_t>(m_nCurrent)];
}

CBannerRotator& BannerRotator()
{
    static CBannerRotator rotator;
    return rotator;
}
