/*
 * Builds the format from the display globals as they stand at each call.
 */
#include "client/framework/surface_format.h"

#include "client/framework/display.h"

SurfaceFormat DisplaySurfaceFormat()
{
    return {g_bDisplay565 != 0, g_iBytesPerPixel};
}
