// What differs between the two client programs that share this code. Each program's main selects one
// profile before anything else runs; shared code reads Profile() where the programs differ. Functions that
// only the second program has live beside this file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "client/variant/room_map_lists.h"

struct RequiredFile {
    std::string_view name;
    std::uint32_t size;
};

struct BuildProfile {
    std::string_view programName;      // file name of the program
    std::string_view windowClass;
    std::string_view windowTitle;
    std::string_view mutexName;

    bool frameChecks;                  // frames carry and are checked by a 16-bit check
    bool launchTokenCheck;             // the command line must equal the launch token
    bool serverNameFilter;             // server selection hides rows by name
    bool enforceChecks;                // strict approval and post-owner checks
    bool lockAfterRefusal;             // login buttons stay locked after a refused approval

    // Start-up: map files that must be present with these exact sizes (second program).
    std::array<RequiredFile, 3> requiredMapFiles;
    std::size_t requiredMapFileCount;
    // Start-up message box text when no broker address is found.
    std::string_view noBrokerAddressText;
    // Broker port: the first program adds a random 0-2 to the port base; the second reads it from ip.dat.
    bool brokerPortFromRecord;
    // Main loop: a connection the server closed leads back to a broker instead of the error screen.
    bool reconnectOnServerClose;
    // A second failure while the error screen is pending keeps the first code (first program) or
    // replaces it (second program).
    bool keepFirstErrorCode;
    // The error screens of the server selection screen (refused S_WAIT_LOGIN), the room (S_LOBY_CONFIRM 1)
    // and the shop (money change too large) are entered directly with the connections left open
    // (CGameApp::EnterErrorDirect) instead of through CGameApp::FailToErrorScreen.
    bool directErrorEntry;
    // Relogin: port used when no server-list row matches the reply's address (0: no relogin then).
    int reloginDefaultPort;
    // The full room state prints one more diagnostic line per occupied slot.
    bool roomSlotTrace;
    // Banners: the left strip's addresses and the right strip's fallback come from the settings (first
    // program); the second program has none, so those clicks open no page.
    bool bannerAddresses;
    // Room: the map list (index 0 picks a random map); its size is the map count set on every entry.
    std::span<const std::string_view> roomMaps;
    // Room values of the room messages are reduced into their ranges (first program) or kept as they
    // arrive (second program, where every use of them is bounded instead).
    bool reduceRoomValues;
    // Room: the items button and the title commit wait out a cool-down.
    bool roomRequestCooldowns;
    // Room lists: a choice outside its list sends nothing and closes the game connection (first
    // program); the second sends the map index modulo the map count and the other choices as made.
    bool roomListRangeTest;
    // Room: the Ready button that the full room state puts up has its tooltip (second program).
    bool roomReadyTipOnFullState;
    // Room: a game setting from the server switches the master's room buttons on before the start rule
    // runs (second program).
    bool roomSettingRefreshesButtons;
    // Battle: event items 100-109 the own tank picks up become money prizes (EventItemPrize) instead of
    // being counted and drawn over the tank.
    bool eventItemPrizes;
    // Size of an accepted login reply: its last two 32-bit values end it (72 bytes; 76 in the second
    // program, whose reply leaves 4 bytes unread before them).
    std::size_t loginReplySize;
    // The login screen's sign-up button opens the settings' sign-up page (first program); the second
    // program's address is empty, so it opens nothing.
    bool signupAddress;
    // Loading screen: the event-item pictures ("event_item.i16" at 4000) are loaded by the first running
    // update (first program); the second program's tanks draw no event items and loads none.
    bool loadEventItemPictures;
    // Play screen: its entry hands the stage palette to the display (second program).
    bool playSetsStagePalette;
    // Play screen: ticks before the exit button of a living player may give up the battle.
    int exitStartDelay;
    // Battle tick: the leaf counter is tested before it is advanced, so the first leaf falls on the first
    // update (second program); the first program advances first (the first leaf on the fourth).
    bool leafTestBeforeAdvance;
};

inline constexpr BuildProfile kQuorvane2Profile = {
    .programName = "quorvane2",
    .windowClass = "Q2600",
    .windowTitle = "Q2 V.600",
    .mutexName = "Windows 32 Service",
    .frameChecks = true,
    .launchTokenCheck = true,
    .serverNameFilter = true,
    .enforceChecks = true,
    .lockAfterRefusal = true,
    .requiredMapFiles = {},
    .requiredMapFileCount = 0,
    .noBrokerAddressText = "Can not find IP.",
    .brokerPortFromRecord = false,
    .reconnectOnServerClose = false,
    .keepFirstErrorCode = true,
    .directErrorEntry = false,
    .reloginDefaultPort = 41820,
    .roomSlotTrace = false,
    .bannerAddresses = true,
    .roomMaps = kFirstProgramRoomMaps,
    .reduceRoomValues = true,
    .roomRequestCooldowns = true,
    .roomListRangeTest = true,
    .roomReadyTipOnFullState = false,
    .roomSettingRefreshesButtons = false,
    .eventItemPrizes = false,
    .loginReplySize = 72,
    .signupAddress = true,
    .loadEventItemPictures = true,
    .playSetsStagePalette = false,
    .exitStartDelay = 600,
    .leafTestBeforeAdvance = false,
};

inline constexpr BuildProfile kHalcyraProfile = {
    .programName = "halcyra",
    .windowClass = "Oxbel",
    .windowTitle = "QuorvaneII",
    .mutexName = "Windows 32 Service",
    .frameChecks = false,
    .launchTokenCheck = false,
    .serverNameFilter = true,
    .enforceChecks = false,
    .lockAfterRefusal = true,
    .requiredMapFiles = {{{"stage10014b.i16", 437236}, {"stage10014f.i16", 101332}, {"leave10014.i16", 10362}}},
    .requiredMapFileCount = 3,
    .noBrokerAddressText = "Can not connect.",
    .brokerPortFromRecord = true,
    .reconnectOnServerClose = true,
    .keepFirstErrorCode = false,
    .directErrorEntry = true,
    .reloginDefaultPort = 0,
    .roomSlotTrace = true,
    .bannerAddresses = false,
    .roomMaps = kSecondProgramRoomMaps,
    .reduceRoomValues = false,
    .roomRequestCooldowns = false,
    .roomListRangeTest = false,
    .roomReadyTipOnFullState = true,
    .roomSettingRefreshesButtons = true,
    .eventItemPrizes = true,
    .loginReplySize = 76,
    .signupAddress = false,
    .loadEventItemPictures = false,
    .playSetsStagePalette = true,
    .exitStartDelay = 6000,
    .leafTestBeforeAdvance = true,
};

// The profile of this run (the first program's until SelectProfile is called).
const BuildProfile& Profile();
// Selects the profile and sets the switches that the code reads as globals.
void SelectProfile(const BuildProfile& profile);

// Build switches read as globals (set by SelectProfile).
extern bool g_bEnforceChecks;
extern bool g_bLockAfterRefusal;
