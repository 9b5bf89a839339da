#include "client/app/screen_table.h"

#include "client/screens/room_screen.h"
#include "client/screens/small_screens.h"
#include "client/screens/wait_mode.h"

std::unique_ptr<GMode> CreateScreen(int id)
{
    switch (id) {
    case kModeRoom: return std::make_unique<GChatMode>();
    case kModeError: return std::make_unique<GErrorMode>();
    case kModeWait: return std::make_unique<GWaitMode>();
    case kModeLogo: return std::make_unique<GLogoMode>();
    case kModeNotice: return std::make_unique<GNoticeMode>();
    case kModeExit: return std::make_unique<GExitMode>();
    case kModeMovie: return std::make_unique<GMovieMode>();
    default: return std::make_unique<GMode>();
    }
}
