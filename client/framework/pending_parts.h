// Stand-ins for the pieces the application object owns that are being built elsewhere: widgets, banners, notice ticker and video player. Each
// keeps the name and the calls the application makes, with the least behaviour start-up needs. This
// header goes once the real classes are in; the application includes only it for them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "client/framework/game_data.h"
#include "client/framework/lzh_codec.h"
#include "client/framework/mini_notice.h"
#include "platform/paths.h"

class CCursor {
public:
    explicit CCursor(int shape) : m_iShape(shape) {}
    void SetShape(int shape) { m_iShape = shape; }
    void SetPos(int x, int y) { m_iX = x; m_iY = y; }
    void Draw() {}
    int m_iShape;
    int m_iX = 0, m_iY = 0;
};

// Widget events: a button click (kind 1) with its widget id.
class CUiEventQueue {
public:
    static constexpr int kClick = 1;
    void Post(int kind, int id) { m_iKind = kind; m_iId = id; }
    bool Take(int& kind, int& id)
    {
        if (!m_iKind) return false;
        kind = m_iKind; id = m_iId; m_iKind = 0;
        return true;
    }
private:
    int m_iKind = 0, m_iId = 0;
};

class CPushButtonList {
public:
    void OnMouseMove(int, int) {}
    void OnMouseDown(int, int) {}
    void OnMouseUp(int, int) {}
    void Draw(int) {}
    void Create(int id) { m_iButton = id; m_bEnabled = 1; }
    void Enable(int id, int enabled) { if (id == m_iButton) m_bEnabled = enabled; }
    int IsEnabled(int id) const { return id == m_iButton && m_bEnabled; }
    void Clear() { m_iButton = 0; m_bEnabled = 0; }
private:
    int m_iButton = 0, m_bEnabled = 0;
};

class CMsgDialogList {
public:
    int IsOpen() const { return m_iOpen; }
    void CloseTop() { m_iOpen = 0; }
    void Drag(int, int) {}
    void Tick() { if (m_iOpen && m_iSeconds > 0 && --m_iSeconds == 0) m_iOpen = 0; }
    void ShowPicture(int picture, int, int, int seconds) { m_iPicture = picture; m_iSeconds = seconds; m_iOpen = 1; }
    void Draw() {}
    void Clear() { m_iOpen = 0; }
    int m_iPicture = 0;
private:
    int m_iOpen = 0, m_iSeconds = 0;
};

class CKeyState {
public:
    void Clear() {}
    void OnKeyMessage(std::uint32_t, std::uintptr_t, std::intptr_t) {}
};

class CEditHost {
public:
    void SetFocus() {}
    void ClearText() {}
    void SetLanguage(int language) { m_iLanguage = language; }
    int m_iLanguage = 0;
};

class CTextFieldList {
public:
    void OnKeyDown(std::uintptr_t) {}
    void OnChar() {}
    void OnMouseDown(int, int) {}
    void Draw() {}
    void Clear() {}
};

class CComboBoxList {
public:
    void OnMouseMove(int, int) {}
    void OnMouseDown(int, int) {}
    void OnMouseUp(int, int) {}
    void Draw() {}
};

class CBannerRotator {
public:
    void Tick() {}
    void DrawStrip() {}
    std::string CurrentLink() const { return {}; }
};

class CBannerLinks {
public:
    std::string Link(int) const { return {}; }
};

// The intro movie's player: no video is played here, so opening always fails.
class CVideoPlayer {
public:
    bool Open(const char*) { return false; }
    void Stop() {}
    void Close() {}
};

inline CBannerRotator g_BannerRotator;
inline CBannerLinks g_BannerLinks;
