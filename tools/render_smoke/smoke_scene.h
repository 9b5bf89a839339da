// The scripted frame of render_smoke: the files it needs and the drawing calls that make it.
#pragma once

#include <filesystem>
#include <string>

class CGraphicsManager;

// Picture files, fonts and rotation tables of the scene, written into dir.
bool WriteSmokeData(const std::filesystem::path& dir, std::string* error);
// Loads the scene's pictures and fonts from the data folder into g; false when something is missing.
bool LoadSmokeData(CGraphicsManager& g);
// Pictures plain, blended, translucent and rotated; text in the four routines; lines, boxes, circles.
void DrawSmokeFrame(CGraphicsManager& g);
