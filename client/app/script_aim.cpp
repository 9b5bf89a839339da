#include "client/app/script_aim.h"

#include "client/app/game_app.h"
#include "client/app/script_turn.h"
#include "client/battle/battle.h"
#include "client/battle/tank.h"

platform::AimKeys CScriptAimProbe::Probe(const CGameApp& app, const platform::AimRequest& request, bool begin)
{
    return Probe(app.m_iMode == kModePlay ? app.m_pBattle.get() : nullptr, request, begin);
}

platform::AimKeys CScriptAimProbe::Probe(const CBattle* battle, const platform::AimRequest& request, bool begin)
{
    platform::AimKeys keys;
    if (begin) {
        m_bPlanned = false;
        m_Plan.reset();
    }
    // An item that ends the turn leaves the tank nothing to do, as it leaves a person.
    if (!battle || !OwnTurnOpen(*battle) || !battle->m_pMyTank->m_bCanAct) {
        keys.done = true;
        return keys;
    }
    const CTank& own = *battle->m_pMyTank;
    if (!m_bPlanned) {
        // The walk before may have left the tank falling: the shot starts from where it comes to rest.
        if (own.IsFalling()) return keys;
        m_bPlanned = true;
        // The driver's choices and the planner's are the same numbers; a static check keeps them so.
        static_assert(platform::AimRequest::kNearest == kTargetNearest && platform::AimRequest::kDrawn == kTargetDrawn &&
                      platform::AimRequest::kWeakest == kTargetWeakest);
        const int choice = request.target;
        if (const CTank* target = ChooseTarget(*battle, own, choice, request.seed))
            m_Plan = PlanShot(*battle, own, *target, request.error, request.seed);
    }
    // Nobody left to aim at: the turn runs out as a person's who does nothing.
    if (!m_Plan) {
        keys.done = true;
        return keys;
    }
    const CShotPlan& plan = *m_Plan;
    if (own.m_iShotPower == 0 && (own.m_bFacingRight != 0) != (plan.bFacingRight != 0)) {
        (plan.bFacingRight ? keys.right : keys.left) = true;
        return keys;
    }
    if (!own.m_iAngleLockTurns && own.m_iAngle != plan.iAngle) {
        (own.m_iAngle < plan.iAngle ? keys.up : keys.down) = true;
        return keys;
    }
    keys.space = own.m_iShotPower < plan.iPower;
    return keys;
}
