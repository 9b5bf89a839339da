// The script of wenlex_drive: one command a line, sent to the input-method library as a host's window
// procedure would forward the messages.
//   mode N                 input mode 1-4, set directly as Wenlex_Set_State_ime2 does (the key handlers
//                          are not settled; Ctrl+Space or an icon click changes modes as a user does)
//   press KEY              key down, its character message (keys that type one), key up
//   hold KEY / release KEY key down (again: an auto-repeat) / key up
//   click X Y              left button down and up at (X, Y)
//   text HEX               the committed text
//   limit N                the length limit
//   pos X0 Y0 EDITX EDITY  places of the mode icon and the edit line
//   expect-text [HEX]      the shown line (hex bytes; nothing for an empty line)
//   expect-caret N         the caret
//   expect-selection A B   selection start and end
//   expect-copy [HEX]      the text copied last
//   expect-beeps N         refusals the key handlers and the library sounded so far
//   clipboard-hook on|off  hand the library the driver's clipboard (as a client hands it the desktop's),
//                          or go back to the library's own
//   clipboard HEX|none     the text on the driver's clipboard (none: it holds no text)
//   expect-clipboard [HEX|none]   the text on the driver's clipboard
//   expect-state4 N        state of the active key handler (0 idle, 1 typing, 2 confirmed)
//   dump buf1|buf2|buf3|ime4 FILE   the bytes of a buffer
// Blank lines and lines starting with # are skipped. Keys are named as in key_names.h.
#pragma once

#include <iosfwd>
#include <string>

namespace wenlexdrive {

// Runs the script; messages about failed expectations and bad lines go to `errors`. True when every
// line ran and every expectation held.
bool RunScript(std::istream& script, std::ostream& errors);

// How many times the key handlers and the library beeped.
int BeepCount();
void CountBeep();

}  // namespace wenlexdrive
