// The scripted driver's `aim`: the program plans the shot once its own turn is open and the tank
// stands still, then at every step names the keys a person would hold to get there: the turn key until
// the tank faces the right way, Up or Down until the angle is right, Space until the power is reached
// (letting go fires). It reads the battle and the tank as they are at each step, so a step that runs
// late or twice is made good by the next. The driver lives on the platform floor and cannot see the
// battle, so the program installs this probe on it.
#pragma once

#include <optional>

#include "client/battle/shot_planner.h"
#include "platform/script_driver.h"

class CBattle;
class CGameApp;

class CScriptAimProbe {
public:
    platform::AimKeys Probe(const CGameApp& app, const platform::AimRequest& request, bool begin);
    // The same for a battle alone (`battle` null: no battle is running).
    platform::AimKeys Probe(const CBattle* battle, const platform::AimRequest& request, bool begin);

    const std::optional<CShotPlan>& Plan() const { return m_Plan; }

private:
    bool m_bPlanned = false;
    std::optional<CShotPlan> m_Plan;
};
