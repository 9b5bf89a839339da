/*
 * Builds and tears down the battle's terrain, world list and panel, loads stages, finds tanks by
 * slot and forwards sends, sounds, keys and buttons to the ports. A null port makes its calls do
 * nothing or return a neutral value, so the battle can run without an application around it. Tanks
 * are looked up in the world list by type and slot; the tank pointers kept beside it do not own
 * them.
 */
#include "client/battle/battle.h"

#include <cstdio>

#include "client/base/debug_print.h"
#include "client/base/game_settings.h"
#include "client/battle/tank.h"
#include "client/net/message_ids.h"
#include "client/server_data/battle_settings.h"
#include "client/server_data/server_data.h"

CBattle::CBattle(const CBattlePorts& ports, CGameData& gameData, CServerData* serverData,
                 const CBattleSettings& settings)
    : m_Ports(ports), m_GameData(gameData), m_pServerData(serverData), m_Settings(settings)
{
    // Each run of the program draws its own set-ups: the process's generator is seeded from the clock.
    m_LocalRandom.Seed(static_cast<std::uint32_t>(platform::Random()));
    m_pTerrain = std::make_unique<CTerrain>(m_VisualRandom);
    m_pWorld = std::make_unique<CObjectList>();
    // The panel receives the battle itself, so the terrain and the world are built before it.
    m_pHud = std::make_unique<CBattleHud>(*this);
    m_bAimAid = CurrentSettings().aimAid ? 1 : 0;
}

CBattle::~CBattle()
{
    // The panel goes first, then the world with its tanks, then the terrain.
    m_pHud.reset();
    // These point at tanks in the world list, so they are cleared before it is emptied and nothing
    // running meanwhile can follow them.
    m_pMyTank = m_pTurnTank = m_pShotTank = nullptr;
    m_pWorld->ClearAll();
    m_pWorld.reset();
    m_pTerrain.reset();
}

bool CBattle::LoadStage(int stage)
{
    // Holds "stage", up to ten digits and the zero; stage 7 gives "stage00007".
    char name[16];
    std::snprintf(name, sizeof name, "stage%05d", stage);
    return LoadStage(name);
}

bool CBattle::LoadStage(const char* baseName)
{
    // The reset comes before the load, so even a refused stage leaves the turn state fresh.
    // Missing graphics count as a refusal too.
    ResetTurnState();
    m_bStageRefused = 0;
    if (m_Ports.pGraphics &&
        m_pTerrain->LoadStage(*m_Ports.pGraphics, baseName, m_aStagePalette, m_aStagePaletteFx))
        return true;
    // Every client would divide by the stage's width: the battle is left instead, once the play screen
    // is there to hear the answer.
    m_bStageRefused = 1;
    return false;
}

void CBattle::UnloadStage() { m_pTerrain->UnloadStage(m_Ports.pGraphics); }

CTank* CBattle::Tank(int slot) const
{
    if (slot < 0 || slot >= kSlots) return nullptr;
    return static_cast<CTank*>(m_pWorld->Find(CTank::kType, slot));
}

CTank* CBattle::FirstTank() const { return NextTank(nullptr); }

CTank* CBattle::NextTank(const CTank* tank) const
{
    // A null tank starts the walk at slot 0, which is how FirstTank works. Empty slots are
    // skipped: with tanks in slots 1 and 4, the one after slot 1 is slot 4, and after that null.
    for (int slot = tank ? tank->Slot() + 1 : 0; slot < kSlots; ++slot)
        if (CTank* next = Tank(slot)) return next;
    return nullptr;
}

// The record may be handed over after construction; until then the room number is 0.
std::uint16_t CBattle::RoomNumber() const { return m_pServerData ? m_pServerData->m_wRoomNumber : 0; }

// ---- ports ----

void CBattle::Send(std::uint16_t id, std::span<const std::uint8_t> body, int encipher)
{
    if (m_Ports.pSink) m_Ports.pSink->Send(id, body, encipher);
}

void CBattle::SendRelay(std::span<const std::uint8_t> body) { Send(C_PLAY_RELAY, body, 0); }

// Only sends the request, with an empty body; no battle state changes here.
void CBattle::LeaveBattle() { Send(C_PLAY_CHAT); }

void CBattle::PlaySound(int id, int loop)
{
    if (m_Ports.pSound) m_Ports.pSound->PlayEffect(id, loop);
}

void CBattle::StopSound(int id)
{
    if (m_Ports.pSound) m_Ports.pSound->StopEffect(id);
}

bool CBattle::IsKeyDown(int virtualKey) const { return m_Ports.pKeys && m_Ports.pKeys->IsDown(virtualKey); }

void CBattle::EnableButton(int id, int on)
{
    if (m_Ports.pScreen) m_Ports.pScreen->EnableButton(id, on);
}

int CBattle::ButtonState(int id) const { return m_Ports.pScreen ? m_Ports.pScreen->ButtonState(id) : -1; }

// ---- drawing ----

bool CBattle::WhiteMode() const
{
    // Lifting the darkness cancels only the weather's part: darkness turns on the own tank still
    // keep the screen dark.
    return (m_iTintTurns != 0 && !m_bDarknessLifted) || (m_pMyTank && m_pMyTank->m_iDarkTurns != 0);
}

void CBattle::DrawTerrain(CGraphicsManager* graphics) const { m_pTerrain->Draw(graphics, WhiteMode()); }

void CBattle::DrawTerrainShaken(CGraphicsManager* graphics, int dx, int dy) const
{
    m_pTerrain->DrawShaken(graphics, dx, dy, WhiteMode());
}
