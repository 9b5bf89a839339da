// The battle's ports in the programs: frames through the application's message builder on the game
// connection, its sound system, key table, push buttons, display palette and screen switch, and the
// digest's event line. They reach the application's objects when called, so they may be made before
// those objects exist. The battle runs its own turn logic.
#pragma once

#include "client/battle/battle_ports.h"

class CGameApp;

class CAppBattlePorts final : public IBattleSink, public IBattleSound, public IBattleKeys, public IBattleScreen {
public:
    explicit CAppBattlePorts(CGameApp& app) : m_App(app) {}

    // These ports and the application's graphics manager.
    CBattlePorts Ports();

    void Send(std::uint16_t id, std::span<const std::uint8_t> body, int encipher) override;
    void PlayEffect(int id, int loop) override;
    void StopEffect(int id) override;
    bool IsDown(int virtualKey) const override;
    void EnableButton(int id, int on) override;
    int ButtonState(int id) const override;
    void SetPalette(const Palette256& palette) override;
    void RequestMode(int mode) override;
    void Close() override;
    void ReportDigest(int shot, std::uint64_t digest) override;
    void ReportEndDigest(std::uint64_t digest) override;

private:
    CGameApp& m_App;
};
