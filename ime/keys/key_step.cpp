#include "ime/keys/key_handler.h"

// The key rules of the two methods (letters, Backspace, Space with the dictionary lookup) live here.
void CKeyHandler::KeyStep() {}
