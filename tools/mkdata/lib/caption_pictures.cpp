/*
 * Draws captioned pictures: bobbing marks, outlined text, single characters, button looks, arrows,
 * panels and the pieces of an entry panel. The functions that return a picture start from a filled
 * ground and draw shapes and text over it, while DrawOutlinedLabel and FillArrow draw into the
 * caller's image. For button looks, ButtonLookColours gives four grounds and each goes to a box
 * function that adds the caption or arrow. Later drawing covers earlier drawing, so the order of
 * steps matters.
 */
#include "tools/mkdata/lib/caption_pictures.h"

#include <algorithm>
#include <iterator>

#include "tools/mkdata/lib/label_font.h"

namespace datagen {

std::uint16_t TeamColour(int team)
{
    static constexpr std::uint16_t kColours[] = {
        MakeColor565(160, 40, 40),  MakeColor565(40, 70, 170),  MakeColor565(40, 120, 50), MakeColor565(140, 110, 20),
        MakeColor565(120, 40, 150), MakeColor565(30, 110, 120), MakeColor565(150, 70, 30), MakeColor565(80, 80, 80),
    };
    // The cast keeps a negative team from giving a negative index: 8 gives entry 0 and -1 gives
    // entry 7.
    return kColours[static_cast<unsigned>(team) % std::size(kColours)];
}

Image BobbingCaption(std::string_view caption, std::uint16_t colour, int bob, int width, int height)
{
    Image image = Image::Filled(width, height, colour);
    // With the steps of kBobSteps, 0, 2, 4, 2, the text stands 2 pixels above the middle, on it, 2
    // below and on it again.
    DrawLabel(image, caption, (width - LabelWidth(caption) + 1) / 2, (height - LabelHeight()) / 2 - 2 + bob,
              MakeColor565(255, 255, 255));
    return image;
}

void DrawOutlinedLabel(Image& image, std::string_view text, int x, int y, std::uint16_t ink, int scale)
{
    // The text is drawn on a scratch mask first so that the outline never covers ink of a neighbour.
    const int w = LabelWidth(text, scale) + 2, h = LabelHeight(scale) + 2;
    constexpr std::uint16_t kClear = 0, kInk = 1;
    Image mask = Image::Filled(w, h, kClear);
    DrawLabel(mask, text, 1, 1, kInk, scale);
    for (int my = 0; my < h; ++my) {
        for (int mx = 0; mx < w; ++mx) {
            // The text starts at (1, 1) in the mask to leave room for the outline, so that mask
            // pixel lands on image pixel (x, y).
            const int px = x - 1 + mx, py = y - 1 + my;
            if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
            if (mask.At(mx, my) == kInk) {
                image.At(px, py) = ink;
                continue;
            }
            // A pixel without ink takes the outline colour when one of its eight neighbours has
            // ink, and is otherwise left as it was. The search runs in image pixels, so the
            // outline is one pixel wide at every scale.
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx) {
                    const int nx = mx + dx, ny = my + dy;
                    edge = nx >= 0 && ny >= 0 && nx < w && ny < h && mask.At(nx, ny) == kInk;
                }
            if (edge) image.At(px, py) = kOutlineColour;
        }
    }
}

Image CharacterImage(char c, int width, int height, std::uint16_t ink, int scale)
{
    Image image = Image::Filled(width, height, kKeyColour);
    const char text[1] = {c};
    // The array has no terminating zero, so the view is given its length.
    DrawOutlinedLabel(image, std::string_view(text, 1), (width - kLabelGlyphWidth * scale) / 2,
                      (height - LabelHeight(scale)) / 2, ink, scale);
    return image;
}

std::array<std::uint16_t, 4> ButtonLookColours(std::uint16_t colour)
{
    return {colour, MakeColor565(250, 230, 120), MakeColor565(120, 200, 250), MakeColor565(90, 90, 90)};
}

std::array<Image, 4> ButtonLooks(int width, int height, std::uint16_t colour, std::string_view caption)
{
    std::array<Image, 4> looks;
    const auto grounds = ButtonLookColours(colour);
    for (std::size_t look = 0; look < looks.size(); ++look) looks[look] = CaptionBox(width, height, grounds[look], caption);
    return looks;
}

void FillArrow(Image& image, int cx, int cy, int length, Arrow direction, std::uint16_t colour)
{
    // Step k from the tip is a line 2k + 1 pixels long across the arrow's way.
    const int first = (direction == Arrow::Left || direction == Arrow::Right ? cx : cy) - length / 2;
    for (int k = 0; k < length; ++k) {
        // With cx 10 and length 5, first is 8: a left arrow has its tip in column 8 and its 9
        // pixel base in column 12, a right arrow the other way round.
        const int towardsStart = first + k, towardsEnd = first + length - 1 - k;
        switch (direction) {
        case Arrow::Left: FillRect(image, towardsStart, cy - k, 1, 2 * k + 1, colour); break;
        case Arrow::Right: FillRect(image, towardsEnd, cy - k, 1, 2 * k + 1, colour); break;
        case Arrow::Up: FillRect(image, cx - k, towardsStart, 2 * k + 1, 1, colour); break;
        case Arrow::Down: FillRect(image, cx - k, towardsEnd, 2 * k + 1, 1, colour); break;
        }
    }
}

namespace {

Image ArrowBox(int width, int height, std::uint16_t colour, Arrow direction, std::string_view caption)
{
    Image image = CaptionBox(width, height, colour, "");
    const std::uint16_t ink = InkOn(colour);
    constexpr int kGap = 3;
    const int textWidth = LabelWidth(caption), textHeight = caption.empty() ? 0 : LabelHeight();
    if (direction == Arrow::Left || direction == Arrow::Right) {
        // The arrow is 2 to 5 pixels long: height 14 gives 4, whose base of 7 pixels leaves room
        // above and below.
        const int length = std::max(2, std::min((height - 6) / 2, 5));
        const int whole = length + (caption.empty() ? 0 : kGap + textWidth);
        const int left = (width - whole) / 2;
        const bool arrowFirst = direction == Arrow::Left;
        // FillArrow takes the centre and subtracts length / 2 again, so adding it here puts the
        // arrow exactly at the left or right end of the centred group.
        FillArrow(image, arrowFirst ? left + length / 2 : left + whole - length + length / 2, height / 2, length, direction, ink);
        DrawLabel(image, caption, arrowFirst ? left + length + kGap : left, (height - textHeight + 1) / 2, ink);
    } else {
        const int length = std::max(2, std::min((width - 4) / 2, 4));
        const int whole = length + (caption.empty() ? 0 : 2 + textHeight);
        const int top = (height - whole) / 2;
        const bool arrowFirst = direction == Arrow::Up;
        FillArrow(image, width / 2, arrowFirst ? top + length / 2 : top + whole - length + length / 2, length, direction, ink);
        DrawLabel(image, caption, (width - textWidth) / 2, arrowFirst ? top + length + 2 : top, ink);
    }
    return image;
}

}  // namespace

std::array<Image, 4> ArrowButtonLooks(int width, int height, Arrow direction, std::string_view caption)
{
    std::array<Image, 4> looks;
    const auto grounds = ButtonLookColours(kDemoButtonColour);
    for (std::size_t look = 0; look < looks.size(); ++look)
        looks[look] = ArrowBox(width, height, grounds[look], direction, caption);
    return looks;
}

Image TwoLineCaptionBox(int width, int height, std::uint16_t colour, std::string_view first, std::string_view second)
{
    Image image = CaptionBox(width, height, colour, "");
    const std::uint16_t ink = InkOn(colour);
    // Both lines and the two-pixel gap between them are centred as one block.
    const int top = (height - 2 * LabelHeight() - 2) / 2;
    DrawLabel(image, first, (width - LabelWidth(first)) / 2, top, ink);
    DrawLabel(image, second, (width - LabelWidth(second)) / 2, top + LabelHeight() + 2, ink);
    return image;
}

Image TitledPanel(int width, int height, std::uint16_t colour, std::string_view title)
{
    Image image = Image::Filled(width, height, colour);
    DrawBorder(image, MakeColor565(150, 160, 190));
    if (!title.empty()) DrawOutlinedLabel(image, title, 8, 6, MakeColor565(230, 230, 250), 2);
    return image;
}

PictureFrame EntryPanelPiece(const EntryPiece& p)
{
    constexpr int kTextRise = 3;   // the field's box starts above its text
    const std::uint16_t edge = MakeColor565(150, 190, 170), caption = MakeColor565(230, 240, 230);
    PictureFrame frame;
    // The hole is filled with the key colour and has to stay transparent, so a piece with a hole
    // is not marked raw.
    frame.raw = p.holeWidth == 0;
    frame.image = Image::Filled(p.width, p.height, p.ground);
    Image& image = frame.image;
    // Each piece has side edges, but only a titled one gets a top edge and only the last a bottom
    // edge, so pieces set one above another form a single frame.
    FillRect(image, 0, 0, 1, p.height, edge);
    FillRect(image, p.width - 1, 0, 1, p.height, edge);
    if (p.title) {
        FillRect(image, 0, 0, p.width, 1, edge);
        DrawLabel(image, p.title, 8, 6, caption, 2);
    }
    const int fieldTop = p.above - kTextRise;
    FillRect(image, p.left, fieldTop, p.fieldWidth, p.fieldHeight, MakeColor565(16, 20, 30));
    FillRect(image, p.left, fieldTop, p.fieldWidth, 1, edge);
    FillRect(image, p.left, fieldTop + p.fieldHeight - 1, p.fieldWidth, 1, edge);
    DrawLabel(image, p.caption, p.left - 6 - LabelWidth(p.caption), fieldTop + (p.fieldHeight - LabelHeight()) / 2, caption);
    if (p.holeWidth > 0) {
        // The hole is cut after the ground and the field are drawn, otherwise they would fill it
        // again.
        FillRect(image, p.holeX, p.holeY, p.holeWidth, p.holeHeight, kKeyColour);
        if (p.holeCaption)
            DrawLabel(image, p.holeCaption, p.holeX - 6 - LabelWidth(p.holeCaption),
                      p.holeY + (p.holeHeight - LabelHeight()) / 2, caption);
    }
    if (p.last) {
        FillRect(image, 0, p.height - 1, p.width, 1, edge);
        constexpr std::string_view kHint = "Enter: OK, Esc: cancel";
        DrawLabel(image, kHint, (p.width - LabelWidth(kHint)) / 2, p.height - 14, caption);
    }
    // With left 90 and above 20 the offset is (-90, -20), so pixel (90, 20) of the picture falls
    // on the drawing position. Both values must fit in 16 bits.
    frame.offsetX = static_cast<std::int16_t>(-p.left);
    frame.offsetY = static_cast<std::int16_t>(-p.above);
    return frame;
}

}  // namespace datagen
