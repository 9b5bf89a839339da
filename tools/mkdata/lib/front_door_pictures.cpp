#include "tools/mkdata/lib/front_door_pictures.h"

#include <vector>

#include "tools/mkdata/lib/picture_file.h"

namespace datagen {
namespace {

// A picture file is a run of frames from its base id; ids a screen never draws get a one-pixel frame.
class FrameRun {
public:
    void Add(Image image) { m_frames.push_back(PictureFrame{true, std::move(image), 0, 0, std::nullopt}); }
    // A frame whose key-coloured pixels stay transparent.
    void AddShape(Image image) { m_frames.push_back(PictureFrame{false, std::move(image), 0, 0, std::nullopt}); }
    void FillTo(std::size_t index)
    {
        while (m_frames.size() < index) Add(Image::Filled(1, 1, kKeyColour));
    }
    // A push button's four looks: normal, pressed, hovered, disabled.
    void AddButton(int width, int height, std::uint16_t colour, const char* label)
    {
        Add(PlaceholderImage(width, height, colour, label));
        Add(PlaceholderImage(width, height, MakeColor565(250, 230, 120), label));
        Add(PlaceholderImage(width, height, MakeColor565(120, 200, 250), label));
        Add(PlaceholderImage(width, height, MakeColor565(90, 90, 90), label));
    }
    bool Write(const std::filesystem::path& file, std::string* error) const
    {
        return WriteDataFile(file, BuildPictureFile(m_frames), error);
    }

private:
    std::vector<PictureFrame> m_frames;
};

bool WriteServerPictures(const std::filesystem::path& dir, std::string* error)
{
    const std::uint16_t button = MakeColor565(70, 110, 170);
    FrameRun run;
    Image background = Image::Filled(640, 480, MakeColor565(16, 24, 48));
    FillRect(background, 40, 185, 520, 250, MakeColor565(24, 36, 70));
    FillRect(background, 120, 115, 404, 24, MakeColor565(10, 40, 10));
    DrawLabel(background, "SERVER SELECTION", 200, 40, MakeColor565(220, 220, 250), 3);
    run.Add(background);                                    // 1000
    run.AddButton(24, 24, button, "UP");                    // 1001-1004
    run.AddButton(24, 24, button, "DN");                    // 1005-1008
    run.AddButton(64, 24, button, "EXIT");                  // 1009-1012
    run.AddButton(80, 24, button, "REFRESH");               // 1013-1016
    run.FillTo(44);
    for (int i = 0; i < 13; ++i) {                          // 1044-1056
        Image frame = Image::Filled(40, 40, kKeyColour);
        FillDisc(frame, 20, 20, 4 + i, MakeColor565(90 + 10 * i, 120, 200));
        run.AddShape(frame);
    }
    run.FillTo(87);
    Image header = Image::Filled(420, 16, MakeColor565(40, 60, 110));
    DrawLabel(header, "SERVER          STATUS      LOAD", 6, 4, MakeColor565(230, 230, 230));
    run.Add(header);                                        // 1087
    return run.Write(dir / "Server.i16", error);
}

}  // namespace

bool WriteFrontDoorPictures(const std::filesystem::path& dir, std::string* error)
{
    return WriteServerPictures(dir, error);
}

}  // namespace datagen
