// The screen object of each screen id, as the application builds its table.
#pragma once

#include <memory>

#include "client/app/game_mode.h"

// Screens not built yet are plain GMode objects.
std::unique_ptr<GMode> CreateScreen(int id);
