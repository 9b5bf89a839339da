// The battle's ports in the programs: frames through the application's message builder on the game
// connection, its sound system, key table and push buttons, and its screen switch. They reach the
// application's objects when called, so they may be made before those objects exist.
#pragma once

#include "client/battle/battle_ports.h"

class CGameApp;

class CAppBattlePorts final : public IBattleSink, public IBattleSound, public IBattleKeys, public IBattleScreen {
public:
    explicit CAppBattlePorts(CGameApp& app) : m_App(app) {}

    // These ports and the application's graphics manager; no turn controller yet.
    CBattlePorts Ports();

    void Send(std::uint16_t id, std::span<const std::uint8_t> body, int encipher) override;
    void PlayEffect(int id, int loop) override;
    void StopEffect(int id) override;
    bool IsDown(int virtualKey) const override;
    void EnableButton(int id, int on) override;
    int ButtonState(int id) const override;
    void RequestMode(int mode) override;
    void Close() override;

private:
    CGameApp& m_App;
};
