// The left advertising strip: three banner pictures (ids 400-402) shown in turn, each sliding down into
// the next after a pause, and the address a click on the strip opens.
#pragma once

#include <array>
#include <string>

class CGraphicsManager;

class CBannerRotator {
public:
    static constexpr int kBanners = 3;
    static constexpr int kFirstPicture = 400;
    static constexpr int kPauseTicks = 50;
    static constexpr int kSlideSteps = 16;
    static constexpr int kX = 5;
    static constexpr int kY = 4;
    static constexpr int kHeight = 58;
    // Lines given to the incoming banner at each slide step.
    static constexpr std::array<int, kSlideSteps> kSlideOffsets = {0, 1, 2, 4, 6, 9, 13, 16,
                                                                   21, 25, 30, 35, 41, 46, 52, 57};

    // Once per update step of the current screen.
    void Tick();
    void Draw(CGraphicsManager* graphics) const;
    // The address of the banner shown (empty when this program has none).
    std::string CurrentUrl() const;

    int m_nCurrent = 0;
    int m_nPause = kPauseTicks;
    int m_nSlideStep = 0;
    int m_bSliding = 0;
};

// The one rotator of the program; its state lives for the whole run.
CBannerRotator& BannerRotator();
