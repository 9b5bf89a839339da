#include "tools/mkdata/lib/picture_sheet.h"

#include <string>
#include <vector>

#include "tools/mkdata/lib/picture_file.h"

namespace datagen {

namespace {

constexpr int kUnnamedSide = 8;

Image RangeImage(const SheetRange& range, int id)
{
    const std::uint16_t colour = MakeColor565(range.r, range.g, range.b);
    if (range.look == SheetLook::Frame) {
        Image image = Image::Filled(range.width, range.height, kKeyColour);
        DrawBorder(image, colour);
        return image;
    }
    const std::string kind = range.label;
    const std::string label = kind == "#"    ? std::to_string(id - range.first)
                              : kind == "#4" ? std::to_string((id - range.first) / 4)
                              : kind == "'"  ? std::string(1, static_cast<char>(id - range.digitBase))
                                             : kind;
    return PlaceholderImage(range.width, range.height, colour, label);
}

}  // namespace

Bytes BuildPictureSheet(int firstId, int frames, std::span<const SheetRange> ranges)
{
    std::vector<PictureFrame> pictures(static_cast<std::size_t>(frames));
    for (PictureFrame& picture : pictures)
        picture.image = PlaceholderImage(kUnnamedSide, kUnnamedSide, MakeColor565(90, 90, 90), "");
    for (const SheetRange& range : ranges) {
        for (int id = range.first; id <= range.last; ++id) {
            if (id < firstId || id >= firstId + frames) continue;
            PictureFrame& picture = pictures[static_cast<std::size_t>(id - firstId)];
            picture.image = RangeImage(range, id);
            // A hollow frame keeps its transparent inside only as a span plane.
            picture.raw = range.look != SheetLook::Frame;
        }
    }
    return BuildPictureFile(pictures);
}

}  // namespace datagen
