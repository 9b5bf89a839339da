/*
 * Maps a screen id to a newly built screen object and hands its ownership to the caller. Every
 * class named here has to derive from GMode, since the result is held by a pointer to that base.
 * Nothing is cached: asking twice for one id builds two separate objects.
 */
#include "client/app/screen_table.h"

#include "client/screens/loading_mode.h"
#include "client/screens/lobby_mode.h"
#include "client/screens/login_mode.h"
#include "client/screens/option_mode.h"
#include "client/screens/play_mode.h"
#include "client/screens/result_mode.h"
#include "client/screens/room_screen.h"
#include "client/screens/server_mode.h"
#include "client/screens/shop_mode.h"
#include "client/screens/small_screens.h"
#include "client/screens/wait_mode.h"

std::unique_ptr<GMode> CreateScreen(int id)
{
    switch (id) {
    case kModeLobby: return std::make_unique<GLobbyMode>();
    case kModeShop: return std::make_unique<GShopMode>();
    // The room's id builds GChatMode; the class does not share the id's name.
    case kModeRoom: return std::make_unique<GChatMode>();
    case kModePlay: return std::make_unique<GPlayMode>();
    case kModeResult: return std::make_unique<GResultMode>();
    case kModeError: return std::make_unique<GErrorMode>();
    case kModeLoading: return std::make_unique<GLoadingMode>();
    case kModeOption: return std::make_unique<GOptionMode>();
    case kModeWait: return std::make_unique<GWaitMode>();
    case kModeLogo: return std::make_unique<GLogoMode>();
    case kModeNotice: return std::make_unique<GNoticeMode>();
    case kModeExit: return std::make_unique<GExitMode>();
    case kModeMovie: return std::make_unique<GMovieMode>();
    case kModeLogin: return std::make_unique<GLoginMode>();
    case kModeServer: return std::make_unique<GServerMode>();
    // An id without a case gets a plain GMode, so the caller never receives a null pointer.
    default: return std::make_unique<GMode>();
    }
}
