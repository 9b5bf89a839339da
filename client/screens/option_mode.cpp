/*
 * Runs the options screen on top of the game data's two text blocks and four switches. Entering it
 * fills the edit fields from the blocks and takes a backup; typed text then lives in the fields
 * until CopyFieldsToBlocks brings it back, while a clicked switch changes the game data at once.
 * Leaving by the button compares the blocks and switches with the backup: without a difference the
 * screen closes directly, otherwise the options are sent and it closes when S_OPTION_SAVE arrives.
 */
#include "client/screens/option_mode.h"

#include <cstring>
#include <string_view>

#include "client/app/game_app.h"
#include "client/base/text_field.h"
#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/screens/button_table.h"
#include "client/screens/client_version.h"
#include "client/screens/lobby_texts.h"
#include "client/screens/option_block.h"
#include "client/screens/small_screens.h"
#include "client/screens/wait_login.h"
#include "client/sound/sound_system.h"
#include "platform/window.h"

using gametables::kMacroRowSize;

namespace {

constexpr int kInfoPictures = 900;
constexpr int kScreenPictures = 1000;
constexpr char kInfoFile[] = "cinfo10.i16";
constexpr char kScreenFile[] = "option!!.i16";
constexpr char kOptionsMusic[] = "gm10.mid";

constexpr ButtonSpec kButtons[] = {
    {GOptionMode::kButtonLeave, 572, 452, 1010, 4, 5, lobbytext::kExit},
    {GOptionMode::kButtonVibration, 94, 429, 1017, 2, 3, lobbytext::kVibration},
    {GOptionMode::kButtonTeamColour, 244, 429, 1021, 2, 3, lobbytext::kTeamColour},
    {GOptionMode::kButtonMusic, 399, 429, 1025, 2, 3, lobbytext::kMusic},
    {GOptionMode::kButtonEffects, 502, 429, 1029, 2, 3, lobbytext::kEffects},
    {GOptionMode::kButtonReload, 2, 452, 1036, 4, 5, lobbytext::kRefresh},
};

constexpr int kFieldCaret = 1014;
constexpr int kGreetingX = 68, kGreetingY = 120, kGreetingPicture = 1009, kGreetingLimit = 20;
// Macro fields are numbered from 1, so they use pictures 1001 to 1008, just below the greeting's
// 1009. The limit of 60 leaves one byte of a 61-byte row for the zero.
constexpr int kMacroX = 137, kMacroY = 177, kMacroStep = 16, kMacroPictures = 1000, kMacroLimit = 60;
constexpr int kNameX = 72, kNameStepX = 104, kNameY = 346, kNameStepY = 16, kNamePicture = 1015, kNameLimit = 12;
constexpr int kNamesPerRow = 5;

constexpr int kAnimPicture = 1033, kAnimFrames = 3, kAnimX = 7, kAnimY = 59;
constexpr int kCheckPicture = 1016, kCheckY = 427;
constexpr int kVibrationCheckX = 60, kTeamColourCheckX = 219, kMusicCheckX = 377, kEffectsCheckX = 480;

// A row's text: its bytes up to a zero, never past the row (a row from the server may have none).
std::string_view RowText(const char* row) { return {row, FieldLength(row, kMacroRowSize)}; }

}  // namespace

// Joins the two blocks into one run of field numbers: 0 to 18 are option text rows, 19 to 28 are
// add-macro rows 0 to 9, so field 21 edits add-macro row 2. The pointer leads into the game data
// itself. Numbers outside the run give nullptr, which the loops here do not test for because they
// stay within kFields.
char* GOptionMode::RowOfField(int field)
{
    CGameData& data = *g_pApp->m_pGameData;
    if (field >= 0 && field < kFirstAddNameField) return data.m_aOptionText[field];
    if (field >= kFirstAddNameField && field < kFields) return data.m_aAddMacro[field - kFirstAddNameField];
    return nullptr;
}

int GOptionMode::FieldLimit(int field)
{
    if (field == kFieldGreeting) return kGreetingLimit;
    return field < kFirstNameField ? kMacroLimit : kNameLimit;
}

void GOptionMode::SetGameMode()
{
    CGameApp& app = *g_pApp;
    CGameData& data = *app.m_pGameData;
    app.m_iInfoFrames = 4 * app.m_pGraphics->LoadPictureFile(kInfoPictures, kInfoFile);
    app.m_pGraphics->LoadPictureFile(kScreenPictures, kScreenFile);
    AddButtons(kButtons);
    // A reload sets m_iOptionFlag to 0, so the button also stays disabled on a later visit for as
    // long as the flag is 0.
    app.m_pButtons->Enable(kButtonReload, app.m_iOptionFlag ? 1 : 0);
    app.m_pButtons->Enable(kButtonMusic, app.m_pSound->m_bMusicOk ? 1 : 0);
    app.m_pButtons->Enable(kButtonEffects, app.m_pSound->m_bSoundOk ? 1 : 0);
    // Cleaning comes first so that the fields are filled from the emptied rows and the backup
    // holds them too; a row emptied here does not count as the player's change.
    CleanTexts();
    CreateFields();
    // The backup holds the option texts first and the add-macros right behind them, at offset
    // 1159. Changed() relies on the same layout.
    std::memcpy(m_abyBackup, data.m_aOptionText, sizeof data.m_aOptionText);
    std::memcpy(m_abyBackup + sizeof data.m_aOptionText, data.m_aAddMacro, sizeof data.m_aAddMacro);
    m_aiBackupOptions[0] = data.m_iOptVibration;
    m_aiBackupOptions[1] = data.m_iOptTeamColour;
    m_aiBackupOptions[2] = data.m_iOptMusic;
    m_aiBackupOptions[3] = data.m_iOptEffects;
    m_iAnimTicks = 0;
    m_bFocusPending = 1;
}

void GOptionMode::CleanTexts()
{
    // Texts longer than their fields are emptied, not cut.
    for (int field = 0; field < kFields; ++field) {
        char* row = RowOfField(field);
        // A greeting of 20 bytes stays and one of 21 is emptied. A row without a zero measures 61,
        // above even the macro limit, so every row has a terminator after this loop.
        if (static_cast<int>(FieldLength(row, kMacroRowSize)) > FieldLimit(field)) std::memset(row, 0, kMacroRowSize);
    }
}

void GOptionMode::CreateFields()
{
    CTextFieldList& fields = *g_pApp->m_pTextFields;
    for (int field = 0; field < kFields; ++field) {
        if (field == kFieldGreeting) {
            fields.AddField(field, kGreetingX, kGreetingY, kGreetingPicture, kFieldCaret, kGreetingLimit, 0);
        } else if (field < kFirstNameField) {
            fields.AddField(field, kMacroX, kMacroY + kMacroStep * (field - kFirstMacroField), kMacroPictures + field,
                            kFieldCaret, kMacroLimit, 0);
        } else {
            // Names run five to a row: field 16 gives n = 7, so it stands in column 2 of row 1, at
            // x = 72 + 208 = 280 and y = 346 + 16 = 362.
            const int n = field - kFirstNameField;
            fields.AddField(field, kNameX + kNameStepX * (n % kNamesPerRow), kNameY + kNameStepY * (n / kNamesPerRow),
                            kNamePicture, kFieldCaret, kNameLimit, 0);
        }
        // One byte longer than a row, so that a full 61-byte row from the server still has room
        // for a zero.
        char text[kMacroRowSize + 1] = {};
        CopyTextField(text, sizeof text, RowText(RowOfField(field)));
        fields.SetText(field, text);
    }
}

void GOptionMode::CopyFieldsToBlocks()
{
    CTextFieldList& fields = *g_pApp->m_pTextFields;
    for (int field = 0; field < kFields; ++field) {
        char text[kMacroRowSize] = {};
        fields.GetText(field, text, sizeof text);
        // The text and its terminator; the row's bytes after them stay as they were, so a row nobody
        // edited compares equal to the backup.
        const std::size_t length = std::strlen(text);
        std::memcpy(RowOfField(field), text, length + 1);
    }
}

// Compares with the state on entering the screen. Typed text is seen only after
// CopyFieldsToBlocks, so that must run first. The comparison covers whole rows, bytes behind the
// terminator included. A switch clicked twice from 1 goes to 0 and back and counts as unchanged.
bool GOptionMode::Changed() const
{
    const CGameData& data = *g_pApp->m_pGameData;
    const int options[4] = {data.m_iOptVibration, data.m_iOptTeamColour, data.m_iOptMusic, data.m_iOptEffects};
    return std::memcmp(options, m_aiBackupOptions, sizeof options) != 0 ||
           std::memcmp(m_abyBackup, data.m_aOptionText, sizeof data.m_aOptionText) != 0 ||
           std::memcmp(m_abyBackup + sizeof data.m_aOptionText, data.m_aAddMacro, sizeof data.m_aAddMacro) != 0;
}

// Stores what the game data holds and does not look at the fields; a caller that wants typed text
// kept must copy it beforehand.
void GOptionMode::SaveAndLeave()
{
    g_pApp->m_pGameData->SaveMacros(g_pApp->m_pServerData->m_szMyId);
    g_pApp->RequestMode(kModeLobby);
}

void GOptionMode::EndGameMode() { LeaveSimpleScreen(true); }

void GOptionMode::Update()
{
    CGameApp& app = *g_pApp;
    ++m_iAnimTicks;
    if (m_bFocusPending) {
        app.m_pTextFields->Focus(kFieldGreeting);
        m_bFocusPending = 0;
    }
    CUiEventQueue& events = *app.m_pEvents;
    while (CUiEvent* event = events.Peek()) {
        // Kind and id are copied out because the event must not be used once it has been removed
        // from the queue.
        const int kind = event->m_nKind, id = event->m_nId;
        events.Remove(event);
        if (kind == kUiEventClick) {
            OnClick(id);
        } else if (kind == kUiEventFieldsDone) {
            // Enter keeps the edits on this machine only.
            CopyFieldsToBlocks();
            SaveAndLeave();
        } else if (kind == kUiEventFieldEscape) {
            // The typed texts are still only in the fields and go with them, but switches already
            // clicked keep their new values in the game data.
            app.RequestMode(kModeLobby);
        }
    }
}

void GOptionMode::OnClick(int id)
{
    CGameApp& app = *g_pApp;
    CGameData& data = *app.m_pGameData;
    CSoundSystem& sound = *app.m_pSound;
    switch (id) {
    case kButtonVibration: data.m_iOptVibration = !data.m_iOptVibration; break;
    case kButtonTeamColour: data.m_iOptTeamColour = !data.m_iOptTeamColour; break;
    case kButtonMusic:
        data.m_iOptMusic = !data.m_iOptMusic;
        sound.m_bMusicOn = data.m_iOptMusic;
        if (data.m_iOptMusic)
            sound.PlayMusic(kOptionsMusic, 1);
        else
            sound.StopMusic();
        break;
    case kButtonEffects:
        data.m_iOptEffects = !data.m_iOptEffects;
        sound.m_bEffectsOn = data.m_iOptEffects;
        break;
    case kButtonReload:
        // Leaving is blocked while the answer is on its way; the S_OPTION_LOAD branch of
        // ProcessMessage enables the button again.
        app.m_pButtons->Enable(kButtonLeave, 0);
        app.m_pButtons->Enable(kButtonReload, 0);
        app.m_iOptionFlag = 0;
        app.m_pMessage->SetMessage(C_OPTION_LOAD);
        app.m_pMessage->Body().PutU16(ClientVersionWord());
        app.m_pMessage->SendMessage1(0, 0);
        break;
    case kButtonLeave:
        CopyFieldsToBlocks();
        if (!Changed()) {
            SaveAndLeave();
            break;
        }
        app.m_pMessage->SetMessage(C_OPTION_SAVE);
        // A body that did not fit may hold only part of the options, so it is marked as failed
        // before the send call.
        if (!WriteOptionSave(app.m_pMessage->Body(), data, *app.m_pCodec)) app.m_pMessage->Body().MarkFailed();
        app.m_pMessage->SendMessage1(0, 0);
        // Keeps a second click, or Ctrl+X, from sending the options again while the screen waits
        // for S_OPTION_SAVE.
        app.m_pButtons->Enable(kButtonLeave, 0);
        break;
    default: break;
    }
}

void GOptionMode::ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body)
{
    CGameApp& app = *g_pApp;
    switch (id) {
    case S_OPTION_LOAD:
        // A negative size would turn into a huge unsigned one, so it becomes 0; the flag cannot be
        // read then and the options stay as they are.
        ApplyOptionLoad(body, static_cast<std::size_t>(size > 0 ? size : 0));
        // CreateFields adds all 29 fields anew, so the old ones must go first. This happens for a
        // malformed body too: the fields then show the blocks again and lose uncopied typing.
        app.m_pTextFields->ClearItems();
        CreateFields();
        app.m_pButtons->Enable(kButtonLeave, 1);
        break;
    case S_OPTION_SAVE: {
        char greeting[kMacroRowSize] = {};
        app.m_pTextFields->GetText(kFieldGreeting, greeting, sizeof greeting);
        // The other rows were copied when the leave button was clicked; only the greeting is read
        // from its field again.
        std::memcpy(RowOfField(kFieldGreeting), greeting, std::strlen(greeting) + 1);
        SaveAndLeave();
        break;
    }
    case S_WAIT_LOGIN: OnWaitLogin(app, body, size); break;
    default: break;
    }
}

// Releasing X with Ctrl held posts the same click event as the button, so it takes the same path
// through Update and OnClick. The test for an enabled button keeps the shortcut from getting round
// a pending load or save.
void GOptionMode::OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM)
{
    CGameApp& app = *g_pApp;
    if (message == platform::WM_KEYUP && wParam == 'X' && app.m_hWnd->IsKeyHeld(platform::VK_CONTROL) &&
        app.m_pButtons->IsEnabled(kButtonLeave))
        app.m_pEvents->Post(kUiEventClick, kButtonLeave, 0);
}

void GOptionMode::Draw()
{
    CGameApp& app = *g_pApp;
    if (!app.m_bActive) return;
    CGraphicsManager& graphics = *app.m_pGraphics;
    const CGameData& data = *app.m_pGameData;
    const CSoundSystem& sound = *app.m_pSound;
    graphics.BeginFrame(0);
    graphics.DrawPicture(kScreenPictures, 0, 0, 0, 0, nullptr);
    constexpr std::uint16_t kDepth = 10000;
    // Steps through pictures 1033 to 1035, one further with each Update.
    graphics.DrawPicture(kAnimPicture + m_iAnimTicks % kAnimFrames, kAnimX, kAnimY, kDepth, 0, nullptr);
    const auto check = [&graphics](bool on, int x) {
        if (on) graphics.DrawPicture(kCheckPicture, x, kCheckY, kDepth, 0, nullptr);
    };
    check(data.m_iOptVibration != 0, kVibrationCheckX);
    check(data.m_iOptTeamColour != 0, kTeamColourCheckX);
    // Without working music the check mark is hidden, though the stored option may still be on;
    // effects follow the same rule.
    check(data.m_iOptMusic != 0 && sound.m_bMusicOk, kMusicCheckX);
    check(data.m_iOptEffects != 0 && sound.m_bSoundOk, kEffectsCheckX);
}
