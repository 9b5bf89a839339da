// What a screen leaves behind when it ends: an empty frame, its picture banks unloaded, and the text
// fields, buttons and dialogs it built gone.
#pragma once

#include <initializer_list>

class CGameApp;

// Each bank is unloaded from its first id up to the first id that is not loaded.
void LeaveScreen(CGameApp& app, std::initializer_list<int> pictureBanks);
