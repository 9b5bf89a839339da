/*
 * Makes a picture file with one frame for each id from firstId on. BuildPictureSheet first fills
 * the sheet with small grey boxes, then replaces those that a range covers with what RangeImage
 * draws, and hands the frames to BuildPictureFile.
 */
#include "tools/mkdata/lib/picture_sheet.h"

#include <string>
#include <string_view>
#include <vector>

#include "tools/mkdata/lib/caption_pictures.h"
#include "tools/mkdata/lib/item_captions.h"
#include "tools/mkdata/lib/picture_file.h"

namespace datagen {

namespace {

constexpr int kUnnamedSide = 8;

// The first match wins: draw, then drawEach, then the hollow frame look, and only then the label,
// whose special values select a character, an item or a number.
Image RangeImage(const SheetRange& range, int id)
{
    const std::uint16_t colour = MakeColor565(range.r, range.g, range.b);
    if (range.draw) return range.draw();
    if (range.drawEach) return range.drawEach(range, id);
    if (range.look == SheetLook::Frame) {
        Image image = Image::Filled(range.width, range.height, kKeyColour);
        DrawBorder(image, colour);
        return image;
    }
    const std::string kind = range.label;
    if (kind == "'") return CharacterImage(static_cast<char>(id - range.digitBase), range.width, range.height, colour);
    if (kind == "item") {
        const int item = id - range.digitBase;
        Image image = CaptionBox(range.width, range.height, colour, ItemName(item));
        const std::string number = std::to_string(item);
        // The item's number goes near the top edge, above the centred name.
        DrawLabel(image, number, (range.width - LabelWidth(number)) / 2, 3, MakeColor565(255, 255, 255));
        return image;
    }
    // With first 100 and digitBase 0, id 107 is labelled 7 for "#" and 1 for "#4"; a nonzero
    // digitBase replaces first for "#" only.
    const std::string label = kind == "#"    ? std::to_string(id - (range.digitBase ? range.digitBase : range.first))
                              : kind == "#4" ? std::to_string((id - range.first) / 4)
                                             : kind;
    return PlaceholderImage(range.width, range.height, colour, label);
}

}  // namespace

Bytes BuildPictureSheet(int firstId, int frames, std::span<const SheetRange> ranges)
{
    std::vector<PictureFrame> pictures(static_cast<std::size_t>(frames));
    for (PictureFrame& picture : pictures)
        picture.image = PlaceholderImage(kUnnamedSide, kUnnamedSide, MakeColor565(90, 90, 90), "");
    // Where ranges overlap, the later one wins.
    for (const SheetRange& range : ranges) {
        for (int id = range.first; id <= range.last; ++id) {
            // A range may reach past either end of the sheet; ids outside it are skipped before
            // they are used as an index.
            if (id < firstId || id >= firstId + frames) continue;
            PictureFrame& picture = pictures[static_cast<std::size_t>(id - firstId)];
            picture.image = RangeImage(range, id);
            // A hollow frame keeps its transparent inside, and a character the ground around it, only as
            // a span plane.
            picture.raw = range.look != SheetLook::Frame && std::string_view(range.label) != "'";
        }
    }
    return BuildPictureFile(pictures);
}

}  // namespace datagen
