// The program entry shared by both clients: options, settings, launch argument, then start-up.
#pragma once

struct BuildProfile;

int RunClient(const BuildProfile& profile, int argc, const char* const* argv);
