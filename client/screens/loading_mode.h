// The battle's loading screen (screen 9): one step per frame it loads the play screen's pictures, the
// stage, the pictures and sounds of the tank types in the game and the battle's common sounds while a
// progress picture grows, then asks for the play screen. While it loads it only notes a player who drops
// out and a game that ends.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "client/app/game_mode.h"

// One file a loading step loads: a picture file at a base id, or a sound under an id.
struct LoadFile {
    bool sound = false;
    std::string file;
    int id = 0;
};

enum class LoadAction {
    Files,    // the step's files (and its tank type's, when that type is in the game)
    Stage,    // the stage of the game
    Leaves,   // the stage's falling-leaf pictures
    Finish,   // the steps end and the play screen is asked for
};

struct LoadStep {
    LoadAction action = LoadAction::Files;
    std::vector<LoadFile> files;       // loaded in every game
    int tankType = 0;                  // 1..13: typeFiles are loaded only when this type takes part
    std::vector<LoadFile> typeFiles;
};

// Steps 0..71 in order.
std::span<const LoadStep> LoadingSteps();

class GLoadingMode : public GMode {
public:
    static constexpr int kSteps = 72;
    static constexpr int kProgressX = 163, kProgressY = 85;
    static constexpr int kProgressRows = 356;            // rows of the progress picture once all steps ran

    void ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body) override;
    void SetGameMode() override;
    void EndGameMode() override;
    void Update() override;
    void Draw() override;
    void OnFadeInEnd() override { m_bRunning = 1; }

    // Rows of the progress picture shown after `step` steps (4.9444447 a step, truncated).
    static int ProgressRows(int step);

    int m_iStep = -1;      // next step; -1 before the first running update, 72 after the last
    int m_bRunning = 0;    // 1 while steps are performed

private:
    void RunStep(int step);
};
