/*
 * Copies the display's globals, so a returned format does not follow later changes.
 */
#include "client/render/surface_format.h"

#include "client/render/display.h"

SurfaceFormat DisplaySurfaceFormat()
{
    return {g_bDisplay565 != 0, g_iBytesPerPixel};
}
