// The battle's pictures, drawn from shapes: the loading screen, the play screen's sheet, the thirteen
// tanks (every animation and tilt a tank draws), their shells (the plain and the rotated frames of both
// weapons), their explosions, and the effect strips (bursts, flames, smoke, rain, columns, markers).
#pragma once

#include <filesystem>
#include <string>

#include "tools/mkdata/lib/data_file.h"

namespace datagen {

inline constexpr int kTankPictureFrames = 296;   // the last animation ends at frame 295
inline constexpr int kShellPictureFrames = 80;   // first weapon 0-7, second 32-39, rotated 64-71 and 72-79
inline constexpr int kBattleTankTypes = 13;

// char%02d.i16: the tank of the type (1..13) facing left, its feet on the anchor row.
Bytes BuildTankPictureFile(int type);
// bullet%02d.i16 (and the item shot's and the meteor's files): raw frames centred on the anchor; frame
// 0 is the rotation self-test's picture.
Bytes BuildShellPictureFile(int type);

// Every battle picture file: load!!.i16, play!!.i16, the effect strips, the field objects' pictures
// (battle_objects.h), char01-13, bullet01-13 and the explosions of each type.
bool WriteBattlePictures(const std::filesystem::path& dir, std::string* error);

}  // namespace datagen
