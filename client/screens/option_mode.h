// Screen 10, the options: four switches (vibration, team colour, music, effects), the greeting line,
// the eight F1-F8 chat macros and twenty friend names. Leaving with button 0 stores a change on the
// server first (C_OPTION_SAVE); Enter keeps the edits locally only; Esc drops the typed texts.
#pragma once

#include <cstdint>

#include "client/app/game_mode.h"
#include "client/data/game_tables.h"

class GOptionMode : public GMode {
public:
    enum : int {
        kButtonLeave = 0,
        kButtonReload = 5,
        kButtonVibration = 11,
        kButtonTeamColour = 12,
        kButtonMusic = 13,
        kButtonEffects = 14,
    };
    static constexpr int kFieldGreeting = 0;
    static constexpr int kFirstMacroField = 1;
    static constexpr int kFirstNameField = 9;
    static constexpr int kFirstAddNameField = 19;
    static constexpr int kFields = 29;
    static constexpr std::size_t kBackupSize = gametables::kOptionTextSize + gametables::kAddMacroSize;   // 1769

    void SetGameMode() override;
    void EndGameMode() override;
    void Update() override;
    void Draw() override;
    void ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body) override;
    void OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

    // The row of the macro or add-macro block that text field `field` (0..28) edits.
    static char* RowOfField(int field);
    // Longest text field `field` holds.
    static int FieldLimit(int field);

    int m_bFocusPending = 0;
    int m_iAnimTicks = 0;
    std::uint8_t m_abyBackup[kBackupSize] = {};
    int m_aiBackupOptions[4] = {};

private:
    void CleanTexts();
    void CreateFields();
    void CopyFieldsToBlocks();
    bool Changed() const;
    void OnClick(int id);
    void SaveAndLeave();
};
