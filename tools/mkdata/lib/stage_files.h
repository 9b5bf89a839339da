// Generated battle stages. A stage "stage%05d" is four files: the palette (.pal, with three blend
// tables), the front file (f.i16: the ground as a raw frame placed by its y offset, then its carve
// mask), the background file (b.i16: the sky and far scenery, big enough for the half-speed parallax,
// then three overlays of ten frames each, twenty on stage 13) and the falling leaves ("leave%05d.i16").
// Every stage is drawn from shapes of its own theme; every column holds permanent bedrock, so no
// tank falls out of the world. The second program's three map files are stage 10014's, padded to the
// exact sizes it checks at start-up.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/mkdata/lib/data_file.h"

namespace datagen {

inline constexpr int kStageTopRow = 200;          // the front frame covers rows 200..959
inline constexpr int kStageBackgroundRows = 760;  // 480 rows of screen and half of the 560 the view moves
inline constexpr int kStageOverlays = 3;
inline constexpr int kOverlayFrames = 10;
inline constexpr int kLongOverlayFrames = 20;
inline constexpr int kLongOverlayStage = 13;
inline constexpr int kLeafFrames = 8;
inline constexpr int kDemoStageCount = 20;        // stages 0..19: every stage a room's map list can pick
inline constexpr int kClassicStage = 16;          // the last stage of a classic server
inline constexpr const char* kClassicStageFile = "classic resource/classic_stage00016f.i16";

struct StageFileSet {
    Bytes palette;
    Bytes front;
    Bytes background;
    Bytes leaves;
};

std::string StageBaseName(int stage);   // "stage%05d"
std::string LeafFileName(int stage);    // "leave%05d.i16"

StageFileSet BuildStageFiles(int stage);
bool WriteStageFiles(const std::filesystem::path& dir, int stage, std::string* error);

// `file` grown with zero bytes to exactly `size` (the readers stop after the last frame); false when
// it is already longer.
bool PadToSize(Bytes& file, std::size_t size);
// The second program's required map files (names and sizes from its build profile), each a valid
// picture file of stage 10014 padded to its size.
bool WriteRequiredMapFiles(const std::filesystem::path& dir, std::string* error);

// Stages 0..19, the classic resource file (stage 16's front) and stage 10014's palette (its other
// files are the required map files).
bool WriteDemoStageSet(const std::filesystem::path& dir, std::string* error);

}  // namespace datagen
