// The battle panel along the bottom of the battle screen (rows 377-479): the own tank's team and type, its
// hit points, power and move points as bars, the wind, the aim dial with its figures, the item slots, the
// turn timer and delay figures, the power markers and the chat line that slides up over the panel. The
// battle owns one for the whole run; the play screen draws it after the world and opens and closes the
// chat line; the tank sets its delay figure.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

class CBattle;
class CEditHost;
class CGraphicsManager;
class CTank;

// The power mode (game mode 1) allows only the items 25, 26, 33 and 36 (item ids).
bool IsPowerModeItem(int itemId);
inline constexpr int kPowerGameMode = 1;

class CBattleHud {
public:
    static constexpr int kChatSteps = 5;
    // Rows of the chat line by slide step: open at step 0, below the frame at step 4.
    static constexpr std::array<int, kChatSteps> kChatRows = {458, 460, 465, 475, 480};
    static constexpr int kBarLength = 320;   // hit points, power and move points at their full value

    // First pictures of the panel's figures: each character c of a figure is picture base + c.
    static constexpr int kTimerDigits = 979;
    static constexpr int kAngleDigits = 991;
    static constexpr int kDelayDigits = 1015;

    explicit CBattleHud(CBattle& battle);

    // The panel, drawn at depth 10000 into the battle's graphics manager. The chat line shows the edit
    // line's text and caret and moves the edit line under its caret (the desktop's composition window
    // follows it); without an edit line it shows no text.
    void Draw(CEditHost* edit);
    // Open: the line slides up from below the frame (the caller has set the battle's chat flag). Close:
    // hidden at once, the chat flag cleared.
    void SlideChatLine(bool open);

    CTank* m_pTank = nullptr;   // the tank shown: the own tank, or none
    int m_iSlideDir = 0;        // chat line: -1 opening, +1 closing, 0 still
    int m_iSlideStep = 0;       // index into kChatRows
    int m_iShownHp = 0;         // hit points shown (positive), eased toward the tank's by the play screen
    int m_iShownDelay = -1;     // turn delay figure, -1 none

private:
    void DrawPanel(CGraphicsManager& g, const CTank& tank, CEditHost* edit);
    void DrawSpectatorPanel(CGraphicsManager& g, const CTank& tank, CEditHost* edit);
    void DrawBars(CGraphicsManager& g, const CTank& tank) const;
    void DrawWind(CGraphicsManager& g, const std::array<std::uint16_t, 3>& colours) const;
    void DrawDial(CGraphicsManager& g, const CTank& tank) const;
    void DrawTimer(CGraphicsManager& g, const CTank& tank) const;
    void DrawDelay(CGraphicsManager& g, bool blended) const;
    void DrawItemSlots(CGraphicsManager& g, bool spectating) const;
    void DrawTeamAndType(CGraphicsManager& g, const CTank& tank, bool blended) const;
    void DrawChatLine(CGraphicsManager& g, CEditHost* edit);
    // The characters of `text` as pictures base + c at x0, x0 + dx, ... on row y; blanks are skipped and a
    // minus sign is a short line in front of its place.
    void DrawFigure(CGraphicsManager& g, std::string_view text, int base, int x0, int dx, int y, bool blended) const;
    void Picture(CGraphicsManager& g, int id, int x, int y, bool blended) const;

    CBattle& m_Battle;
};
