// The desktop input method's composition window, parked off the frame while a screen switch is under
// way (room to shop or loading, waiting room to shop) and while the shop and the loading screen show, so
// that no composition shows over them. The next caret a screen draws brings it back.
#pragma once

class CGameApp;

struct ImePoint {
    int x;
    int y;
};
// The room and the waiting room park it here on their way to the shop or the loading screen.
inline constexpr ImePoint kImeParkRoom{6500, 4900};
// The shop and the loading screen park it here when they are entered.
inline constexpr ImePoint kImeParkScreen{6000, 6000};

// Forces the composition window to `at` (frame coordinates, far outside the 640 x 480 frame).
void ParkImeWindow(CGameApp& app, ImePoint at);
