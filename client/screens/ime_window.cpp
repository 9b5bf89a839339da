#include "client/screens/ime_window.h"

#include "client/app/game_app.h"
#include "platform/window.h"

namespace {
constexpr int kEditLineHeight = 20;   // the hidden edit line's height; the composition is one line
}  // namespace

void ParkImeWindow(CGameApp& app, ImePoint at)
{
    if (app.m_hWnd) app.m_hWnd->SetTextInputCaret(at.x, at.y, kEditLineHeight);
}
