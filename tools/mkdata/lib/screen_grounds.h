// The grounds of the demo screens: each screen's background with its title and captions beside the
// values the screen writes on it, so that a person sees what each value is, and light areas behind
// texts the screens write in dark colours.
#pragma once

#include "tools/mkdata/lib/picture_file.h"

namespace datagen {

Image LobbyGround();
// The lobby's windows: the message board (drawn at (5, 72)), a post (18, 75) and the ranking (142, 72).
Image BoardPanel();
Image PostPanel();
Image RankingPanel();
// The waiting room's background: captions of its small buttons.
Image WaitGround();
Image OptionGround();
Image ShopGround();
Image ResultWonGround();
Image ResultLostGround();

}  // namespace datagen
