// The desktop clipboard as the input-method library reads and writes it: texts in the library's code
// page, handed to it with Wenlex_Set_Clipboard_Hook.
#pragma once

// Copies the clipboard's text into `buffer` (`size` bytes, zero-terminated, cut on a whole character);
// returns its length, or -1 when the clipboard holds no text.
int InputMethodClipboardRead(char* buffer, int size);
// Puts the text on the clipboard; 0 when it could not be set.
int InputMethodClipboardWrite(const char* text);
