// Placeholder picture files: each frame a filled box of one colour with a darker border and a label,
// for the screens' sheets of the demo and test data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "tools/mkdata/lib/caption_pictures.h"
#include "tools/mkdata/lib/picture_file.h"

namespace datagen {

struct PlaceholderFrame {
    std::string label;
    int width = 0, height = 0;
    bool centred = false;   // anchored at its centre (dialogs)
    std::optional<Image> picture = std::nullopt;   // drawn as it is in place of the labelled box
};

struct PlaceholderPicture {
    std::string file;
    std::uint8_t r = 0, g = 0, b = 0;
    std::vector<PlaceholderFrame> frames;
};

// One frame per label, all of one size.
std::vector<PlaceholderFrame> Frames(std::initializer_list<const char*> labels, int width, int height,
                                     bool centred = false);
// The four looks of a push button (normal, pressed, hover, disabled), captioned `label`.
std::vector<PlaceholderFrame> ButtonFrames(const std::string& label, int width, int height);
// The four looks of an arrow button, the arrow beside (or over) `caption`.
std::vector<PlaceholderFrame> ArrowButtonFrames(Arrow direction, const std::string& caption, int width, int height);

bool WritePlaceholderPictures(const std::filesystem::path& dir, const std::vector<PlaceholderPicture>& pictures,
                              std::string* error);

}  // namespace datagen
