// The stage fixture of the battle tests: one stage with a feature for each rule of the ground, written
// with the data generator's picture writer (front and mask frames, a background with overlay frames and a
// palette). Positions are world pixels; "surface" is the first ground row of a column.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/mkdata/lib/picture_file.h"

namespace stagefixture {

inline constexpr int kWidth = 1280;
inline constexpr int kRows = 960;
inline constexpr int kFlatSurface = 700;        // everywhere not named below

// An 18 px step (it can be walked up) and a 19 px step (it cannot).
inline constexpr int kStep18X = 200, kStep18End = 260, kStep18Surface = kFlatSurface - 18;
inline constexpr int kStep19X = 320, kStep19End = 380, kStep19Surface = kFlatSurface - 19;
// A floating ledge with air under it.
inline constexpr int kLedgeX = 440, kLedgeEnd = 520, kLedgeTop = 560, kLedgeBottom = 580;
// A pinnacle 5 px wide with ground 40 px below its top on the left and 90 px below on the right.
inline constexpr int kPinnacleLeftX = 560, kPinnacleX = 620, kPinnacleEnd = 625, kPinnacleRightEnd = 700;
inline constexpr int kPinnacleTop = 600, kPinnacleLeftSurface = 640, kPinnacleRightSurface = 690;
// Ground under an opaque mask: no crater removes it.
inline constexpr int kMaskX = 760, kMaskEnd = 800, kMaskTop = kFlatSurface, kMaskBottom = 740;
// A column of ground from row 0 down.
inline constexpr int kColumnX = 850, kColumnEnd = 853;
// A chasm with no ground at all.
inline constexpr int kChasmX = 1180, kChasmEnd = 1200;
// The last row alternates ground (even columns) and air (odd ones).
inline constexpr int kAlternatingRow = kRows - 1;
// One black ground pixel.
inline constexpr int kBlackX = 10, kBlackY = 800;

inline constexpr int kBackgroundFrames = 80;   // background and overlay frames from 5011 on

// The ground colour of a column (never the key colour, never black).
std::uint16_t GroundColour(int x, int y);

struct StageOptions {
    int width = kWidth;
    int height = kRows;             // front frame height
    std::int16_t offsetY = 0;       // front frame y offset
    int maskWidth = -1;             // -1: the front's size
    int maskHeight = -1;
    bool frontFile = true;          // false: no "f.i16" file
    bool spanFront = false;         // the front frame as a span plane
    bool background = true;
};

// The fixture's front and mask images at the given size (features that do not fit are left out).
datagen::Image FrontImage(int width, int height);
datagen::Image MaskImage(int width, int height);

// Writes baseName + ".pal", "f.i16" and "b.i16" into dir.
void WriteStage(const std::filesystem::path& dir, const std::string& baseName, const StageOptions& options = {});

}  // namespace stagefixture
