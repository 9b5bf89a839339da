// Placeholder picture files: each frame a filled box of one colour with a darker border and a label,
// for the screens' sheets of the demo and test data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "tools/mkdata/lib/data_file.h"

namespace datagen {

struct PlaceholderFrame {
    std::string label;
    int width = 0, height = 0;
    bool centred = false;   // anchored at its centre (dialogs)
};

struct PlaceholderPicture {
    std::string file;
    std::uint8_t r = 0, g = 0, b = 0;
    std::vector<PlaceholderFrame> frames;
};

// One frame per label, all of one size.
std::vector<PlaceholderFrame> Frames(std::initializer_list<const char*> labels, int width, int height,
                                     bool centred = false);
// The four looks of a push button (normal, pressed, hover, disabled), labelled after `label`.
std::vector<PlaceholderFrame> ButtonFrames(const std::string& label, int width, int height);

// A picture sheet: ids first..last (as a screen draws them once the sheet is loaded at its first id) with
// their size, colour and label; a label of one "#" is the picture's number within its range, "#4" that
// number for buttons of four looks each. Later ranges win where ranges overlap; ids no range names are
// small grey boxes.
struct SheetRange {
    int first, last;
    int width, height;
    std::uint8_t r, g, b;
    const char* label;
};
Bytes BuildSheetFile(int firstId, int frameCount, std::span<const SheetRange> ranges);

bool WritePlaceholderPictures(const std::filesystem::path& dir, const std::vector<PlaceholderPicture>& pictures,
                              std::string* error);

}  // namespace datagen
