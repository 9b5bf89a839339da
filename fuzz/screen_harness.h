// What the fuzz targets over one screen share: a headless application for the whole run, in a folder of
// its own with no data files, and the input read as a run of items, each a selector byte, a 16-bit
// big-endian length and that many bytes (cut at the input's end).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <unistd.h>

#include "client/app/game_app.h"
#include "client/app/main_window.h"
#include "platform/clock.h"
#include "platform/key_table.h"
#include "platform/paths.h"
#include "platform/window.h"

namespace fuzzscreen {

inline void Check(bool condition)
{
    if (!condition) std::abort();
}

class Harness {
public:
    // `name` names the scratch folder; the own name and guild are set as a login would.
    explicit Harness(const char* name)
    {
        m_folder = std::filesystem::temp_directory_path() / (std::string("qv_fuzz_") + name + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        platform::SetDataFolder(m_folder.string());
        platform::UseVirtualClock(100000);
        m_window = OpenHeadlessMainWindow();
        g_pApp = new CGameApp(*m_window);
        std::strcpy(g_pApp->m_pServerData->m_szMyName, "tester");
        std::strcpy(g_pApp->m_pServerData->m_szMyGuild, "mine");
    }
    ~Harness()
    {
        delete g_pApp;
        g_pApp = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // The key (a name of the key table) pressed and let go while Ctrl is held, as the window reports
    // them, each message dispatched through the window procedure before the next key.
    void CtrlKey(const std::string& name)
    {
        const std::pair<std::string, bool> keys[] = {{"LCtrl", true}, {name, true}, {name, false}, {"LCtrl", false}};
        for (const auto& [key, down] : keys) {
            const platform::KeyInfo* info = platform::FindKeyByName(key);
            if (!info) continue;
            m_window->KeyEvent(*info, down, false, platform::KeyText::ControlOnly);
            platform::Message message;
            while (m_window->Queue().Peek(message, true)) m_window->Queue().Dispatch(message);
        }
    }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<platform::Window> m_window;
};

// Calls item(selector, bytes, length) for each item of data[pos..size). The bytes are a copy of their
// own, so that reading past them is caught.
template <class Item>
void ForEachItem(const std::uint8_t* data, std::size_t size, std::size_t pos, Item item)
{
    while (pos + 3 <= size) {
        const std::uint8_t selector = data[pos];
        const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(data[pos + 1] << 8 | data[pos + 2]), size - pos - 3);
        pos += 3;
        const auto bytes = std::make_unique<std::uint8_t[]>(length ? length : 1);
        std::memcpy(bytes.get(), data + pos, length);
        pos += length;
        item(selector, bytes.get(), length);
    }
}

}  // namespace fuzzscreen
