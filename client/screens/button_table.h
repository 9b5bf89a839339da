// A screen's buttons as a table (id, position, picture, hover and click sound, tooltip), added,
// removed or enabled together.
#pragma once

#include <span>

struct ButtonSpec {
    int id;
    int x, y;
    int picture;
    int hoverSound, clickSound;
    const char* tip;   // null: no tooltip
};

void AddButton(const ButtonSpec& button);
void AddButtons(std::span<const ButtonSpec> buttons);
void RemoveButtons(std::span<const ButtonSpec> buttons);
void EnableButtons(std::span<const ButtonSpec> buttons, int on);
