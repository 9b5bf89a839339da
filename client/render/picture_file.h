// Reading .i16 picture files: a frame count, then per frame the raw flag, size, offsets and the plane
// packed with the LZH codec, and an optional alternate plane. Every size is checked against the bytes
// present and every span against its plane, so a damaged file is recognised as a whole.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "client/render/picture_frame.h"

class CLzhCodec;

// Largest plane a frame may unpack to (32 MB); a bigger one counts as damage.
inline constexpr int kMaxPlaneWords = 1 << 24;
// Largest side of a frame.
inline constexpr int kMaxFrameSide = 32767;
// What the planes of one file may unpack to together (64 MB), far above any picture sheet or stage.
inline constexpr std::int64_t kMaxPictureFileWords = std::int64_t{1} << 25;

// The frames of a picture file image, with ids baseId, baseId + 1, ...; at most maxFrames of them are
// read (the rest of the file is then not looked at). Nothing when what is read is damaged: a count or
// size that runs past the bytes present, a declared plane size that is not what the frame's width and
// height need (PlaneSizeFits), planes that together declare more than budgetWords, a row record or span
// outside its plane, or a span outside the frame's width. Sizes are checked before anything is
// unpacked, so a damaged file costs neither time nor memory.
std::optional<std::vector<std::unique_ptr<CPictureFrame>>> ReadPictureFrames(std::span<const std::uint8_t> file,
                                                                             int baseId, CLzhCodec& codec,
                                                                             int maxFrames = kMaxPlaneWords,
                                                                             std::int64_t budgetWords = kMaxPictureFileWords);

// Whether a plane of `words` words is what a frame of this kind and size needs: exactly width x height
// pixels for a raw plane; for a span plane at most the largest row records of its width (every other
// pixel a span of its own: 2 + 2 x spans + pixels words a row).
bool PlaneSizeFits(bool raw, int width, int height, std::int64_t words);

// True when a span plane of height row records lies inside its words and every span inside the width.
bool SpanPlaneIsWhole(const std::uint16_t* words, int wordCount, int width, int height);
