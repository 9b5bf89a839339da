// What the screens do alike with their widgets (buttons come from button tables, button_table.h): a
// picture dialog in the middle of the frame, the hot keys' Ctrl test and clicks, and the common part of
// leaving a screen.
#pragma once

#include <initializer_list>

// The dialog whose picture carries its message, at (320, 240), closing after `seconds`.
void OpenPictureDialog(int picture, int seconds = 3);
bool CtrlHeld();
// Posts a click of the button when it exists and is enabled.
void PostClickIfEnabled(int button);

// Leaving a screen: the frame cleared, its picture banks unloaded, every text field, button and dialog
// forgotten.
void LeaveScreenWidgets(std::initializer_list<int> pictureBanks);
