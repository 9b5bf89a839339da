/*
 * Composes the placeholder frames of the two front-door screens in memory and writes them out as
 * four picture files. Each file is gathered in a FrameRun, where a frame's place in the run
 * decides its id, so the order of the Add calls is itself the layout and the ids noted beside them
 * depend on it. Nothing reaches the disk until a run's Write. The server file comes first, then
 * the three login files, and the first failure ends the work with the earlier files left in place.
 */
#include "tools/mkdata/lib/front_door_pictures.h"

#include <vector>

#include "tools/mkdata/lib/caption_pictures.h"
#include "tools/mkdata/lib/picture_file.h"

namespace datagen {
namespace {

constexpr int kFieldWidth = 120, kFieldHeight = 18;   // the login's text fields

// A picture file is a run of frames from its base id; ids a screen never draws get a one-pixel frame.
class FrameRun {
public:
    void Add(Image image) { m_frames.push_back(PictureFrame{true, std::move(image), 0, 0, std::nullopt}); }
    // A dialog's picture: drawn centred on its position.
    void AddCentred(Image image)
    {
        // Both offsets are taken before the image is moved into the frame. A 260 x 90 picture gets
        // (-130, -45); an odd size rounds towards zero, so 15 gives -7.
        const auto w = static_cast<std::int16_t>(-image.width / 2), h = static_cast<std::int16_t>(-image.height / 2);
        m_frames.push_back(PictureFrame{true, std::move(image), w, h, std::nullopt});
    }
    // A frame whose key-coloured pixels stay transparent.
    void AddShape(Image image) { m_frames.push_back(PictureFrame{false, std::move(image), 0, 0, std::nullopt}); }
    void AddFrame(PictureFrame frame) { m_frames.push_back(std::move(frame)); }
    // Pads up to, but not including, `index`, so the next frame added lands exactly there. A run
    // that is already that long is left alone, and frames are never removed.
    void FillTo(std::size_t index)
    {
        while (m_frames.size() < index) Add(Image::Filled(1, 1, kKeyColour));
    }
    // A push button's four looks: normal, pressed, hovered, disabled.
    void AddButton(int width, int height, std::uint16_t colour, const char* label)
    {
        // The looks must come in the order normal, pressed, hovered, disabled, since each simply
        // takes the next id: a button that starts at 1001 is pressed at 1002 and disabled at 1004.
        for (Image& look : ButtonLooks(width, height, colour, label)) Add(std::move(look));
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
    // The background and four buttons make 17 frames (0-16), so this adds 27 fillers and the
    // animation starts at index 44.
    run.FillTo(44);
    for (int i = 0; i < 13; ++i) {                          // 1044-1056
        // The cell starts out in the key colour and goes in through AddShape, so only the disc
        // shows. Its radius grows from 4 to 16, which stays inside the 40-pixel cell, and its red
        // part from 90 to 210.
        Image frame = Image::Filled(40, 40, kKeyColour);
        FillDisc(frame, 20, 20, 4 + i, MakeColor565(90 + 10 * i, 120, 200));
        run.AddShape(frame);
    }
    // The animation ends at index 56; 30 fillers bring the header to index 87.
    run.FillTo(87);
    Image header = Image::Filled(420, 16, MakeColor565(40, 60, 110));
    DrawLabel(header, "SERVER          STATUS      LOAD", 6, 4, MakeColor565(230, 230, 230));
    run.Add(header);                                        // 1087
    return run.Write(dir / "Server.i16", error);
}

// Builds one run for each file, and each run counts from index 0 again. Inserting or dropping a
// frame shifts all later ids of that run, but not those of the other two.
bool WriteLoginPictures(const std::filesystem::path& dir, std::string* error)
{
    const std::uint16_t button = MakeColor565(80, 120, 90);
    FrameRun login;
    Image background = Image::Filled(640, 480, MakeColor565(20, 40, 28));
    FillRect(background, 150, 145, 340, 190, MakeColor565(28, 56, 40));
    DrawLabel(background, "LOGIN", 260, 60, MakeColor565(220, 250, 220), 4);
    login.Add(background);                                  // 1000
    login.AddButton(64, 24, button, "EXIT");                // 1001-1004
    login.AddButton(88, 24, button, "LOGIN");               // 1005-1008
    login.AddButton(88, 24, button, "ID CHANGE");           // 1009-1012
    // The ID-change panel: fields at (255, 170), (255, 201), (255, 232).
    login.AddFrame(EntryPanelPiece({255, 61, 90, 33, kFieldWidth, kFieldHeight, "ID", "ID CHANGE"}));    // 1013 id
    login.AddFrame(EntryPanelPiece({255, 31, 90, 3, kFieldWidth, kFieldHeight, "PASSWORD"}));   // 1014 password
    login.AddFrame(EntryPanelPiece({255, 48, 90, 3, kFieldWidth, kFieldHeight, "NEW ID", nullptr, true}));      // 1015 new id
    login.Add(Image::Filled(2, 14, MakeColor565(255, 200, 100)));   // 1016 caret
    login.AddButton(88, 24, button, "NEW ACCOUNT");         // 1017-1020
    for (int i = 0; i < 8; ++i) {                           // 1021-1028
        Image frame = Image::Filled(32, 32, kKeyColour);
        FillDisc(frame, 16, 16, 3 + 2 * i, MakeColor565(120 + 15 * i, 200, 120));
        login.AddShape(frame);
    }
    // The login panel: fields at (270, 170) and (270, 221).
    login.AddFrame(EntryPanelPiece({240, 81, 90, 33, kFieldWidth, kFieldHeight, "ID", "LOGIN"}));         // 1029 id
    login.AddFrame(EntryPanelPiece({240, 48, 90, 3, kFieldWidth, kFieldHeight, "PASSWORD", nullptr, true}));     // 1030 password
    // Written before the next run is built, so a failure here means that neither of the other two
    // login files is attempted.
    if (!login.Write(dir / "Login!.i16", error)) return false;

    FrameRun retry;
    // Index 0 gets a filler because the first button look belongs at index 1.
    retry.FillTo(1);
    retry.AddButton(80, 24, button, "RETRY");               // 2001-2004
    retry.AddButton(80, 24, button, "CANCEL");              // 2005-2008
    if (!retry.Write(dir / "LoginRetry!.i16", error)) return false;

    FrameRun code;
    // The order of the labels sets the ids: 236 is frame 3000 and 231 is frame 3004. There is no
    // picture for 235.
    for (const char* label : {"CODE 236", "CODE 234", "CODE 233", "CODE 232", "CODE 231"})   // 3000-3004
        code.AddCentred(PlaceholderImage(260, 90, MakeColor565(60, 90, 140), label));
    // The five dialogs take indices 0-4, so two fillers (5 and 6) come before the OK button.
    code.FillTo(7);
    code.AddButton(80, 24, button, "OK");                   // 3007-3010
    code.AddButton(80, 24, button, "CANCEL");               // 3011-3014
    return code.Write(dir / "LoginCode!.i16", error);
}

}  // namespace

bool WriteFrontDoorPictures(const std::filesystem::path& dir, std::string* error)
{
    return WriteServerPictures(dir, error) && WriteLoginPictures(dir, error);
}

}  // namespace datagen
