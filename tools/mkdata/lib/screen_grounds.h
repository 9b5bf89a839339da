// The grounds of the demo screens: each screen's background with its title and captions beside the
// values the screen writes on it, so that a person sees what each value is, and light areas behind
// texts the screens write in dark colours.
#pragma once

#include "tools/mkdata/lib/picture_file.h"

namespace datagen {

Image LobbyGround();
Image OptionGround();
Image ShopGround();
Image ResultWonGround();
Image ResultLostGround();

}  // namespace datagen
