// The shot that carries an item: it flies like a shell and on impact gives its item to the tanks near
// it, moves the shooter, or starts a fire wall, tornado or sky strike. No crater, no blast.
#pragma once

#include "client/battle/shell.h"

class CItemShot : public CShell {
public:
    static constexpr int kPictureBase = 23900;
    static constexpr int kHitSound = 103;
    static constexpr int kItems = 36;
    static constexpr int kSkyStrikeItem = 32;

    CItemShot(CBattle& battle, int sub, int item);
    void Tick() override;

    int m_iItemIndex;

private:
    void Impact();
    // The items that act on every tank near the impact.
    void GiveToTanksNear();
    void GiveTo(CTank& tank, int value);
    void MoveShooter();
};
