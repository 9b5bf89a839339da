/*
 * Turns descriptions of placeholder pictures into picture files. The frame builders return lists
 * of frames, some carrying a ready-drawn image, and the writer makes one file of each list,
 * drawing a labelled box for a frame that brings no image. A box takes its colour from the
 * picture, so the boxes of one file share it.
 */
#include "tools/mkdata/lib/placeholder_pictures.h"

#include "tools/mkdata/lib/caption_pictures.h"
#include "tools/mkdata/lib/data_file.h"
#include "tools/mkdata/lib/picture_file.h"

namespace datagen {

std::vector<PlaceholderFrame> Frames(std::initializer_list<const char*> labels, int width, int height, bool centred)
{
    std::vector<PlaceholderFrame> frames;
    for (const char* label : labels) frames.push_back({label, width, height, centred});
    return frames;
}

std::vector<PlaceholderFrame> ButtonFrames(const std::string& label, int width, int height)
{
    std::vector<PlaceholderFrame> frames;
    for (Image& look : ButtonLooks(width, height, kDemoButtonColour, label))
        frames.push_back({label, width, height, false, std::move(look)});
    return frames;
}

std::vector<PlaceholderFrame> ArrowButtonFrames(Arrow direction, const std::string& caption, int width, int height)
{
    std::vector<PlaceholderFrame> frames;
    for (Image& look : ArrowButtonLooks(width, height, direction, caption))
        frames.push_back({caption, width, height, false, std::move(look)});
    return frames;
}

bool WritePlaceholderPictures(const std::filesystem::path& dir, const std::vector<PlaceholderPicture>& pictures,
                              std::string* error)
{
    for (const PlaceholderPicture& picture : pictures) {
        std::vector<PictureFrame> frames;
        for (const PlaceholderFrame& f : picture.frames) {
            PictureFrame frame;
            // A ready image wins over the box and is copied, since the caller's list is const.
            frame.image = f.picture ? *f.picture
                                    : PlaceholderImage(f.width, f.height, MakeColor565(picture.r, picture.g, picture.b), f.label);
            if (f.centred) {
                // The offset comes from the frame's stated size, not the image's, and the division
                // rounds toward zero: width 25 gives -12.
                frame.offsetX = static_cast<std::int16_t>(-f.width / 2);
                frame.offsetY = static_cast<std::int16_t>(-f.height / 2);
            }
            frames.push_back(std::move(frame));
        }
        // The first failure ends the run; files written before it are not removed.
        if (!WriteDataFile(dir / picture.file, BuildPictureFile(frames), error)) return false;
    }
    return true;
}

}  // namespace datagen
