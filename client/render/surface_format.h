// The pixel format of the surface a frame is composed into, as the display reports it.
#pragma once

struct SurfaceFormat {
    bool b565 = true;            // 16-bit surfaces: 5-6-5 (true) or 5-5-5 (false)
    int iBytesPerPixel = 2;      // 2, 3 or 4
};

// The format CDisplay decided when it was made (g_bDisplay565, g_iBytesPerPixel).
SurfaceFormat DisplaySurfaceFormat();
