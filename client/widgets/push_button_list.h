// The push buttons of the current screen: mouse input (hover, press, release), their two draw passes,
// and the click events they post to the UI event queue.
#pragma once

#include "client/render/object_list.h"
#include "client/widgets/push_button.h"
#include "client/sound/sound_system.h"
#include "client/widgets/ui_event_queue.h"

class CPushButtonList : public CObjectList {
public:
    CPushButtonList(CGraphicsManager* graphics, CUiEventQueue* events, CSoundSystem* sound);

    // A new button in state 0; an id already present keeps its old button.
    void AddButton(int id, int x, int y, int picture, int hoverSound, int clickSound, const char* tip);
    void Enable(int id, int on);
    // As Enable, then a disabled button returns to state 0 after `ticks` draws (two per frame).
    void EnableFor(int id, int on, int ticks);
    int IsPressing() const { return m_pPressed != nullptr ? 1 : 0; }
    int IsEnabled(int id) const;
    int GetState(int id) const;
    void SetState(int id, int state);
    void SetToggle(int id, int isToggle, int latched);
    void SetPicture(int id, int picture);
    void RemoveButton(int id);
    // Removes every button (screens call it when they end).
    void ClearItems();

    void OnMouseDown(int x, int y);
    void OnMouseUp(int x, int y);
    void OnMouseMove(int x, int y);

    // Draws every button for one pass: 0 pictures, 1 tooltips. The frame draws both, in that order.
    void Draw(CGraphicsManager* graphics, int pass);

    CPushButton* FindButton(int id) const;

    CPushButton* m_pHovered = nullptr;
    CPushButton* m_pPressed = nullptr;
    CGraphicsManager* m_pGraphics;
    CUiEventQueue* m_pEvents;
    CSoundSystem* m_pSound;

private:
    CPushButton* ButtonAt(int x, int y) const;
    void PlaySound(int id) const;

    int m_nDrawPass = 0;
};
