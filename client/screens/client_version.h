// The client version word the screens send (C_OPTION_LOAD) and show, built at run time from the
// application's three version pieces: A x 100 + B x 10 + C (600 from 6, 0, 0).
#pragma once

#include <cstdint>

std::uint16_t ClientVersionWord();
