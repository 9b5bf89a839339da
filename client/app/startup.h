// Program start-up: the steps that bring the client up, from the launch argument to the message loop,
// and the globals they set.
#pragma once

#include <memory>
#include <string>

struct BuildProfile;
struct CommandLine;
namespace platform {
class NamedMutex;
}

// The 30-digit name of the hash provider's key container.
extern char g_szKeyContainer[31];
// The classic resource files are present.
extern unsigned char g_bClassicFiles;

// The whole start-up, the message loop and the end; the result is the quit message's wParam, or 0
// when start-up fails. The launch argument was checked by the caller.
int WinMain(const BuildProfile& profile, const CommandLine& options);

// The zone index of zone.dat: its first 4 bytes (little-endian) mod 3; 0 when missing, short,
// negative or not a regular file.
int ReadZoneIndex();
// Second program: the required map files are present with their exact sizes.
bool CheckRequiredMapFiles(const BuildProfile& profile);

// The window procedure closes the instance mutex when this run made it.
void CloseInstanceMutex();
// The window procedure's filter of repeated clicks starts over (tests).
void ResetClickFilter();
