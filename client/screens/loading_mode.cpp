/*
 * Works through a fixed table of steps, one per running Update, so the screen can be drawn between
 * them. SetGameMode resets the step counter, OnFadeInEnd sets it going, Update gives each step to
 * RunStep, and the finishing step stops the run and requests the play screen. ProcessMessage
 * meanwhile leaves its notes in CServerData, and Draw works out the progress picture from the same
 * counter.
 */
#include "client/screens/loading_mode.h"

#include <algorithm>
#include <cstdio>

#include "client/app/game_app.h"
#include "client/base/debug_print.h"
#include "client/net/body_reader.h"
#include "client/net/message_ids.h"
#include "client/render/picture_frame.h"
#include "client/screens/ime_window.h"
#include "client/screens/screen_widgets.h"
#include "client/sound/sound_system.h"
#include "client/variant/build_profile.h"

namespace {

constexpr int kInfoPictures = 900;
constexpr int kInfoFramesPerPicture = 4;
constexpr int kScreenPictures = 500;          // 500 the screen, 501 the progress picture
constexpr int kProgressPicture = 501;
constexpr int kEventItemPictures = 4000;
constexpr int kEditLimit = 59;
constexpr int kTankTypes = 13;
// Index of tank type 1's second step: 22 steps come before the tanks, so type 1 has steps 22 to
// 24. A step added or removed ahead of them moves this number.
constexpr int kMeteorStep = 23;

LoadFile Picture(std::string file, int id) { return {false, std::move(file), id}; }
LoadFile Sound(std::string file, int id) { return {true, std::move(file), id}; }

LoadStep Files(std::vector<LoadFile> files) { return {LoadAction::Files, std::move(files), 0, {}}; }

// The three steps of tank type n: its tank pictures; its shells and explosions; its six sounds (move,
// stop moving, each weapon fired and its impact).
LoadStep TankStep(int n, int part)
{
    char a[32], b[32];
    LoadStep step;
    step.tankType = n;
    // Each type has 1000 picture ids of its own, from 10000 for type 1 to 22000 for type 13.
    const int bank = 10000 + 1000 * (n - 1);
    if (part == 0) {
        std::snprintf(a, sizeof a, "char%02d.i16", n);
        step.typeFiles = {Picture(a, bank)};
    } else if (part == 1) {
        // Type 13's explosions are the set before type 1's.
        const int code = n == kTankTypes ? 0 : n;
        const int explosions = n == kTankTypes ? 2700 : 2800 + 100 * (n - 1);
        std::snprintf(a, sizeof a, "explo%02d1.i16", code);
        std::snprintf(b, sizeof b, "explo%02d2.i16", code);
        char shells[32];
        std::snprintf(shells, sizeof shells, "bullet%02d.i16", n);
        // Type 2 gets its shells at 11900 and its explosions at 2900 and 2950; type 13 gets 22900,
        // 2700 and 2750.
        step.typeFiles = {Picture(shells, bank + 900), Picture(a, explosions), Picture(b, explosions + 50)};
    } else {
        // The order sets the sound ids: type 3 gets 300 for moving, up to 305 for the second
        // weapon's impact.
        const char* kinds[] = {"Move%d.wav", "Unmove%d.wav", "Fire%d-1.wav", "Bomb%d-1.wav", "Fire%d-2.wav", "Bomb%d-2.wav"};
        for (int k = 0; k < 6; ++k) {
            std::snprintf(a, sizeof a, kinds[k], n);
            step.typeFiles.push_back(Sound(a, n * 100 + k));
        }
    }
    return step;
}

std::vector<LoadStep> BuildSteps()
{
    // The place in this list is the step number. These 22 entries, the 39 tank steps and the 11
    // closing steps must add up to kSteps, because Update counts to kSteps and RunStep indexes the
    // table without a check. The entry with no files takes its frame and keeps the later numbers
    // in place.
    std::vector<LoadStep> steps = {
        Files({Picture("play!!.i16", 1000)}),
        {LoadAction::Stage, {}, 0, {}},
        Files({Picture("explo.i16", 1240)}),
        Files({Picture("explos.i16", 1270)}),
        {LoadAction::Leaves, {}, 0, {}},
        Files({Picture("here.i16", 1350)}),
        Files({Picture("Flame.i16", 1400)}),
        Files({Picture("Smoke.i16", 1450)}),
        Files({Picture("Rain.i16", 1550)}),
        Files({Picture("pwall.i16", 1600)}),
        Files({Picture("Tornado.i16", 1650)}),
        Files({Picture("Laser.i16", 1500)}),
        Files({Picture("Powerup.i16", 1700)}),
        Files({Picture("Shield.i16", 1750)}),
        Files({}),
        Files({Picture("Fire.i16", 1800)}),
        Files({Picture("Chemi.i16", 1850)}),
        Files({Picture("Mine.i16", 1900)}),
        Files({Picture("ion.i16", 1950)}),
        Files({Picture("transfer.i16", 2000)}),
        Files({Picture("Item.i16", 2050)}),
        Files({Picture("homming.i16", 2100)}),
    };
    // Part p of type n becomes step 22 + 3 * (n - 1) + p, so type 13 ends at step 60.
    for (int n = 1; n <= kTankTypes; ++n)
        for (int part = 0; part < 3; ++part) steps.push_back(TankStep(n, part));
    // The meteor pictures come in every game, before the type-1 test of the step.
    steps[kMeteorStep].files = {Picture("meteor.i16", 24900)};

    steps.push_back(Files({Sound("Chat.wav", 11), Sound("Friend.wav", 12), Sound("Enemy.wav", 13)}));
    steps.push_back(Files({Sound("Heli.wav", 30), Sound("Wind.wav", 31), Sound("Firewall.wav", 32),
                           Sound("Homming.wav", 33), Sound("quake.wav", 34), Sound("meteorite.wav", 35),
                           Sound("meteor.wav", 36), Sound("BoxLanding.wav", 37)}));
    steps.push_back(Files({Picture("playitem!.i16", 2400), Picture("eventspr.i16", 2450)}));
    steps.push_back(Files({Picture("FItem.i16", 23900)}));
    steps.push_back(Files({Picture("ItemUp!.i16", 2150)}));
    steps.push_back(Files({Sound("Warring.wav", 20)}));
    steps.push_back(Files({Picture("BRock.i16", 2500)}));
    steps.push_back(Files({Picture("BSWater.i16", 2550)}));
    steps.push_back(Files({Picture("BLWater.i16", 2600)}));
    steps.push_back(Files({Picture("BLaser.i16", 2650)}));
    // Step 71 has to stay last, since it ends the run and the steps behind it would not be
    // reached.
    steps.push_back({LoadAction::Finish, {}, 0, {}});
    return steps;
}

void Load(CGameApp& app, const LoadFile& f)
{
    if (f.sound)
        app.m_pSound->LoadEffect(f.id, f.file.c_str());
    else
        app.m_pGraphics->LoadPictureFile(f.id, f.file);
}

}  // namespace

std::span<const LoadStep> LoadingSteps()
{
    // Built at the first call and kept, so the returned span and the references RunStep takes from
    // it stay valid while the program runs.
    static const std::vector<LoadStep> steps = BuildSteps();
    return steps;
}

// Multiplies before dividing: step 36 gives 356 * 36 / 72 = 178 rows, and step 72 all 356.
// Dividing first would make each step 4 rows and end at 288.
int GLoadingMode::ProgressRows(int step)
{
    // The same as step x 4.9444447 truncated for every step 0..72.
    return step <= 0 ? 0 : kProgressRows * step / kSteps;
}

void GLoadingMode::SetGameMode()
{
    CGameApp& app = *g_pApp;
    CServerData& data = *app.m_pServerData;
    app.m_iInfoFrames = kInfoFramesPerPicture * app.m_pGraphics->LoadPictureFile(kInfoPictures, "cinfo01.i16");
    app.m_pGraphics->LoadPictureFile(kScreenPictures, "load!!.i16");
    // With m_bRunning at 0 as well, Update does nothing until the fade-in has ended.
    m_iStep = -1;
    m_bRunning = 0;
    // Cleared so that marks from an earlier game do not carry over; from here on ProcessMessage
    // sets them.
    for (int& state : data.m_aiLoadState) state = 0;
    data.m_bEndedWhileLoading = 0;
    app.m_pKeys->Clear();
    app.m_pEdit->m_bInput = 0;
    app.m_pEdit->ClearText();
    app.m_pEdit->SetLimit(kEditLimit);
    ParkImeWindow(app, kImeParkScreen);
}

void GLoadingMode::EndGameMode()
{
    CGameApp& app = *g_pApp;
    LeaveScreenWidgets({kScreenPictures, kInfoPictures});
    app.m_pKeys->Clear();
    app.m_pEdit->m_bInput = 0;
    app.m_pEdit->ClearText();
    app.m_pEdit->SetLimit(kEditLimit);
}

void GLoadingMode::ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body)
{
    CServerData& data = *g_pApp->m_pServerData;
    if (id == S_PLAY_DEAD) {
        CBodyReader reader(body, static_cast<std::size_t>(size));
        const std::uint8_t slot = reader.ReadU8();
        // The slot arrives in the message and becomes an array index, so a body too short to hold
        // it or a slot out of range changes nothing.
        if (!reader.Failed() && slot < CServerData::kSlots) data.m_aiLoadState[slot] = 1;
    } else if (id == S_PLAY_GAMEOVER) {
        data.m_bEndedWhileLoading = 1;
    }
}

void GLoadingMode::Update()
{
    if (!m_bRunning) return;
    // The first running update belongs to these optional pictures, which therefore need no step in
    // the table; steps 0 to 71 follow in the next 72 updates.
    if (m_iStep < 0) {
        if (Profile().loadEventItemPictures) g_pApp->m_pGraphics->LoadPictureFile(kEventItemPictures, "event_item.i16");
    } else if (m_iStep < kSteps) {
        RunStep(m_iStep);
    }
    // Also runs after the finishing step has cleared m_bRunning. The counter then rests at 72 and
    // Draw shows the progress picture at its full rows.
    ++m_iStep;
}

// Needs a step from 0 to kSteps - 1, which Update makes sure of.
void GLoadingMode::RunStep(int step)
{
    CGameApp& app = *g_pApp;
    CServerData& data = *app.m_pServerData;
    const LoadStep& s = LoadingSteps()[static_cast<std::size_t>(step)];
    switch (s.action) {
    case LoadAction::Stage:
        // A stage the terrain refuses is noted by the battle; the play screen's set-up leaves then.
        app.m_pBattle->LoadStage(data.m_wStage);
        break;
    case LoadAction::Leaves: {
        char name[32];
        std::snprintf(name, sizeof name, "leave%05d.i16", data.m_wStage);
        data.m_iLeafFrames = app.m_pGraphics->LoadPictureFile(1300, name);
        DebugPrint("leave name : %s , count : %d \n", name, data.m_iLeafFrames);
        break;
    }
    case LoadAction::Finish:
        m_bRunning = 0;
        app.RequestMode(kModePlay);
        break;
    case LoadAction::Files:
        for (const LoadFile& f : s.files) Load(app, f);
        // The table counts tank types from 1 and IsTankTypeInGame from 0; a tankType of 0 marks a
        // step that belongs to no type.
        if (s.tankType && data.IsTankTypeInGame(s.tankType - 1))
            for (const LoadFile& f : s.typeFiles) Load(app, f);
        break;
    }
}

void GLoadingMode::Draw()
{
    CGameApp& app = *g_pApp;
    if (!app.m_bActive) return;
    CGraphicsManager& g = *app.m_pGraphics;
    g.BeginFrame(0);
    g.DrawPicture(kScreenPictures, 0, 0, 0, 0, nullptr);
    if (m_iStep <= 0) return;
    const CPictureFrame* progress = g.FindPicture(kProgressPicture);
    // The rows are read straight from the picture's plane, so it must be present and raw.
    if (!progress || !progress->m_bRaw || !progress->m_pPlane) return;
    // A picture with fewer rows than the progress asks for is not read past its end.
    const int rows = std::min(ProgressRows(m_iStep), progress->m_iHeight);
    g.DrawRawRows(kProgressX, kProgressY, progress->m_pPlane.get(), progress->m_iWidth, rows, 0, nullptr);
}
