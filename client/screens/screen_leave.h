// What every screen does as it ends: the frame cleared, its pictures unloaded (its sheet at 1000 and,
// for the screens that load one, the information strip at 900) and the widget lists emptied.
#pragma once

class CGameApp;

inline constexpr int kInfoStripPictures = 900;
inline constexpr int kScreenSheetPictures = 1000;

enum class InfoStrip { Keep, Unload };

void LeaveScreen(CGameApp& app, InfoStrip strip);
