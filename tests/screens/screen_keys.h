// Keys for screen tests, pressed as the window reports them and dispatched through the window procedure.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/key_table.h"
#include "platform/window.h"

namespace screentest {

// Each {key name, down} in turn, its messages dispatched before the next key changes what is held.
inline void Keys(platform::Window& window, std::initializer_list<std::pair<std::string_view, bool>> keys)
{
    for (const auto& [name, down] : keys) {
        const platform::KeyInfo* key = platform::FindKeyByName(name);
        ASSERT_NE(key, nullptr) << name;
        window.KeyEvent(*key, down, false, platform::KeyText::ControlOnly);
        platform::Message m;
        while (window.Queue().Peek(m, true)) window.Queue().Dispatch(m);
    }
}

// Ctrl+X pressed and let go.
inline void PressCtrlX(platform::Window& window)
{
    Keys(window, {{"LCtrl", true}, {"X", true}, {"X", false}, {"LCtrl", false}});
}

}  // namespace screentest
