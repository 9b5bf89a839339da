// The battle panel along the bottom of the battle screen: the own tank's bars, the wind, the aim dial,
// the item slots, the turn timer and delay figures and the chat line. The battle owns one for the whole
// run; the tank sets its delay figure. (Its drawing belongs to the play screen's work.)
#pragma once

class CTank;

class CBattleHud {
public:
    CTank* m_pTank = nullptr;   // the tank shown: the own tank, or none
    int m_iSlideDir = 0;        // chat line: -1 opening, +1 closing, 0 still
    int m_iSlideStep = 0;
    int m_iShownHp = 0;
    int m_iShownDelay = -1;     // turn delay figure, -1 none
};
