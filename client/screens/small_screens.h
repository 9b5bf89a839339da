// The five small screens of the front end: logo (12), notice (13), intro movie (15), exit (14) and
// error (8). Each leads to the server selection or ends the program.
#pragma once

#include "client/app/game_mode.h"

class CVideoPlayer;

class GLogoMode : public GMode {
public:
    static constexpr int kRequestState = 10;
    static constexpr int kDoneState = 11;

    void SetGameMode() override;
    void EndGameMode() override;
    void Update() override;
    void Draw() override;
    void OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

    int m_iLogoState = 0;
    int m_iAnimTicks = 0;

private:
    void Next(int state);
};

class GNoticeMode : public GMode {
public:
    static constexpr int kShowTicks = 600;

    void SetGameMode() override;
    void EndGameMode() override;
    void Update() override;
    void Draw() override;
    void OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

    int m_iAnimTicks = 0;
};

class GMovieMode : public GMode {
public:
    void SetGameMode() override;
    void EndGameMode() override;
    void OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
};

class GExitMode : public GMode {
public:
    void SetGameMode() override;
    void EndGameMode() override;
    void Update() override;
    void Draw() override;
    void OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

    int m_iAnimTicks = 0;
};

class GErrorMode : public GMode {
public:
    static constexpr int kCloseButton = 1;
    static constexpr int kDialogSeconds = 10;

    void SetGameMode() override;
    void EndGameMode() override;
    void Update() override;
    void Draw() override;
    void OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
};

// How the options, error and exit screens (and the logo and notice, without the information strip)
// end: the frame cleared, the pictures from 1000 (and 900 with `infoPictures`) unloaded, every text
// field, button and dialog gone with the hovered, pressed and focused ones.
void LeaveSimpleScreen(bool infoPictures);

// The intro movie's player while one exists.
extern CVideoPlayer* g_pMoviePlayer;
