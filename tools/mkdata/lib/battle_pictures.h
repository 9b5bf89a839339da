// Placeholder art of the battle: the loading and play screens' sheets, the effect, item, shell and
// explosion pictures, the tanks of the thirteen types, and a few stages (front with its mask, background,
// palette and falling leaves), so that a battle loads and shows from a generated data folder.
#pragma once

#include <filesystem>
#include <string>

#include "tools/mkdata/lib/data_file.h"

namespace datagen {

inline constexpr int kPlaySheetFirstId = 1000;
inline constexpr int kPlaySheetFrames = 240;        // 1000..1239
inline constexpr int kTankPictureFrames = 296;      // every state, frame and tilt of a tank type
inline constexpr int kDemoStages = 4;               // stage00000 .. stage00003

// play!!.i16: the panel, its buttons, figures and markers, the team and type pictures, the emotes.
Bytes BuildPlayPictureFile();
// load!!.i16: the loading screen and its progress picture (raw, 356 rows).
Bytes BuildLoadingPictureFile();
// A tank type's pictures (char%02d.i16): small tanks facing left, the alternate plane facing right,
// anchored at the middle of their ground line.
Bytes BuildTankPictureFile(int type);

// The loading and play screens' sheets, the effects, items, shells, explosions and tanks.
bool WriteBattlePictures(const std::filesystem::path& dir, std::string* error);
// Stages 0..3: "stage%05d" .pal, f.i16 (front and mask), b.i16 (background), and "leave%05d.i16".
bool WriteDemoStages(const std::filesystem::path& dir, std::string* error);

}  // namespace datagen
