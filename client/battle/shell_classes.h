// The shells of the 26 weapons (weapon 1 and 2 of the 13 tank types, the classes CShell01A to
// CShell13B) and the meteor, as one table of what each does differently from the base shell, and the
// one class that flies them: pictures and sound, trail, motion (heading, spin, homing, weaving) and
// impact (standard, poison, ground fire, gas cloud, drilling, mine, sky strike, immobilising).
#pragma once

#include "client/battle/shell.h"

enum class ShellTrail { kNone, kSmoke, kLaser, kMeteorSmoke };
enum class ShellMotion { kHeading, kSpin, kHoming, kWeaving, kWeavingSpin };
enum class ShellImpact { kStandard, kGroundFire, kPoison, kGasCloud, kDrill, kMine, kSkyStrike, kImmobile };
// What is spawned at the impact: an explosion (with flames of count and spread = the radius), a sprite
// animation, a sprite followed by flames of the second kind, or none.
enum class ShellEffect { kNone, kBigExplosion, kSmallExplosion, kDrillExplosion, kSprite, kSpriteFlames2 };

struct ShellClass {
    const char* name;
    int type;            // tank type 1..13, 0 for the meteor
    int weapon;          // 1 or 2
    int pictureBase;
    int hitSound;
    ShellTrail trail;
    ShellMotion motion;
    ShellImpact impact;
    ShellEffect effect;
    int effectPicture;
    int spriteSet;
    int spriteFrames;
    int drillHits;       // drilling shells: the impacts they make
};

inline constexpr int kShellTankTypes = 13;
// The class of a tank type's weapon (firstWeapon non-zero: weapon 1); null outside types 1..13.
const ShellClass* ShellClassOf(int type, int firstWeapon);
const ShellClass& MeteorShellClass();

class CWeaponShell : public CShell {
public:
    static constexpr int kHomingSound = 33;

    CWeaponShell(CBattle& battle, int sub, const ShellClass& shellClass);
    void Tick() override;

    const ShellClass& Class() const { return m_Class; }

    int m_iHitsLeft = 0;
    int m_iDrillRadius = 0, m_iDrillDamage = 0;   // the full radius and damage a drilling shell starts from
    int m_iTargetX = 0, m_iTargetY = 0;
    int m_iMarkFrame = 0;
    int m_bHoming = 0;
    int m_bStarted = 0;
    int m_iWeaveTicks = 0;
    int m_iWeavePhase = 0;

protected:
    void DrawMarker(CGraphicsManager* g) override;

private:
    void LeaveTrail();
    void Home();
    void Weave();
    void Impact();
    void DrillImpact();
    void SpawnEffect(bool big);
    void HurtAround(ShellImpact impact) const;

    const ShellClass& m_Class;
};

// A meteor of the meteor shower: it passes through the tornado without being powered and lights a
// ground fire where it lands.
class CMeteorShell : public CWeaponShell {
public:
    CMeteorShell(CBattle& battle, int sub);
};
