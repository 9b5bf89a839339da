// The short-lived world objects of the battle: explosions and sprite animations, flame, smoke and spark
// particles, laser trails, rain drops and falling leaves. They only show: what they draw at random comes
// from the battle's visual generator, never from the simulation's.
#pragma once

#include "client/battle/world_types.h"
#include "client/render/draw_object.h"

class CBattle;

// An object that shows something and has no key of its own.
class CEffectObject : public CDrawObject {
public:
    CEffectObject(CBattle& battle, int type) : CDrawObject(type, worldtype::kNoSub), m_Battle(battle) {}

protected:
    // The picture at world (x, y) through the camera.
    void DrawAt(CGraphicsManager* g, int picture, int x, int y, int depth);

    CBattle& m_Battle;
};

// A picture sequence at a point: it shows picture + counter / ticksPerPicture and ends when its counter
// reaches its life.
class CExplosion : public CEffectObject {
public:
    CExplosion(CBattle& battle, int x, int y, int picture, int life, int ticksPerPicture);
    void Tick() override;
    void Draw(CGraphicsManager* g) override;

    int m_iX, m_iY;
    int m_iCounter = 0;
    int m_iPicture;
    int m_iLife;

private:
    int m_iTicksPerPicture;
};

class CBigExplosion : public CExplosion {
public:
    CBigExplosion(CBattle& battle, int x, int y);
};
class CSmallExplosion : public CExplosion {
public:
    CSmallExplosion(CBattle& battle, int x, int y);
};
class CPictureEffect : public CExplosion {
public:
    CPictureEffect(CBattle& battle, int x, int y, int picture);
};
class CSpriteEffect : public CExplosion {
public:
    CSpriteEffect(CBattle& battle, int x, int y, int pictureSet, int frames);
};

class CParticle : public CEffectObject {
public:
    CParticle(CBattle& battle, int type, int x, int y) : CEffectObject(battle, type), m_iX(x), m_iY(y) {}

    int m_iX, m_iY;
    int m_iCounter = 0;
    int m_iVX = 0, m_iVY = 0;
    int m_iKind = 0;
};

// A flame thrown out of a blast, in 1/10 px; kinds 0-2 and 3-5 are two colours of flame.
class CFlameParticle : public CParticle {
public:
    CFlameParticle(CBattle& battle, int x10, int y10, int vx, int vy, int life, int kind);
    void Tick() override;
    void Draw(CGraphicsManager* g) override;
};

class CSmokePuff : public CParticle {
public:
    CSmokePuff(CBattle& battle, int x, int y);
    void Tick() override;
    void Draw(CGraphicsManager* g) override;
};

class CLaserTrail : public CParticle {
public:
    CLaserTrail(CBattle& battle, int x, int y);
    void Tick() override;
    void Draw(CGraphicsManager* g) override;
};

class CPowerUpSpark : public CParticle {
public:
    CPowerUpSpark(CBattle& battle, int x, int y) : CParticle(battle, worldtype::kSpark, x, y) {}
    void Tick() override;
    void Draw(CGraphicsManager* g) override;
};

class CFallingObject : public CEffectObject {
public:
    CFallingObject(CBattle& battle, int type, int x10, int y10) : CEffectObject(battle, type), m_iX(x10), m_iY(y10) {}

    int m_iX, m_iY;   // 1/10 px
};

class CRainDrop : public CFallingObject {
public:
    CRainDrop(CBattle& battle, int x10, int y10, int life);
    void Tick() override;
    void Draw(CGraphicsManager* g) override;

    int m_iLife;
};

class CFallingLeaf : public CFallingObject {
public:
    CFallingLeaf(CBattle& battle, int x10, int y10, int frame);
    void Tick() override;
    void Draw(CGraphicsManager* g) override;

    int m_iFrame;
};
