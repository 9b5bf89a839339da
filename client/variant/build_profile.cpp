/*
 * Keeps the chosen profile by address, so it must outlive its use, and copies two of its switches
 * into globals that SelectProfile updates with it.
 */
#include "client/variant/build_profile.h"

bool g_bEnforceChecks = kQuorvane2Profile.enforceChecks;
bool g_bLockAfterRefusal = kQuorvane2Profile.lockAfterRefusal;

namespace {
const BuildProfile* g_pProfile = &kQuorvane2Profile;
}

const BuildProfile& Profile() { return *g_pProfile; }

void SelectProfile(const BuildProfile& profile)
{
    g_pProfile = &profile;
    g_bEnforceChecks = profile.enforceChecks;
    g_bLockAfterRefusal = profile.lockAfterRefusal;
}
