/*
 * Turns mouse input into button states, sounds and click events. m_pHovered and m_pPressed carry
 * the pointer's history from one mouse call to the next; they only borrow buttons the list owns,
 * so they must be cleared before a button is deleted. A click needs a press and a release on the
 * same button, with its state still pressed at the release.
 */
#include "client/widgets/push_button_list.h"

#include <memory>

#include "client/render/graphics_manager.h"

CPushButtonList::CPushButtonList(CGraphicsManager* graphics, CUiEventQueue* events, CSoundSystem* sound)
    : m_pGraphics(graphics), m_pEvents(events), m_pSound(sound)
{
}

CPushButton* CPushButtonList::FindButton(int id) const
{
    return static_cast<CPushButton*>(Find(kTypePushButton, id));
}

void CPushButtonList::AddButton(int id, int x, int y, int picture, int hoverSound, int clickSound, const char* tip)
{
    auto button = std::make_unique<CPushButton>(id, x, y, picture, hoverSound, clickSound, tip);
    // The button reads the pass number through this address, so the list must stay in place while
    // its buttons live.
    button->m_pDrawPass = &m_nDrawPass;
    Insert(std::move(button));
}

void CPushButtonList::Enable(int id, int on)
{
    // -1 also cancels a countdown still running from an earlier EnableFor.
    EnableFor(id, on, -1);
}

void CPushButtonList::EnableFor(int id, int on, int ticks)
{
    CPushButton* b = FindButton(id);
    if (!b) return;
    b->m_nState = on ? CPushButton::kNormal : CPushButton::kDisabled;
    b->m_nEnableTicks = ticks;
}

int CPushButtonList::IsEnabled(int id) const
{
    const CPushButton* b = FindButton(id);
    return b != nullptr && b->m_nState != CPushButton::kDisabled ? 1 : 0;
}

int CPushButtonList::GetState(int id) const
{
    const CPushButton* b = FindButton(id);
    // An unknown id reads as disabled, in line with IsEnabled.
    return b ? b->m_nState : CPushButton::kDisabled;
}

void CPushButtonList::SetState(int id, int state)
{
    CPushButton* b = FindButton(id);
    if (!b) return;
    b->m_nState = state;
    // On a toggle the latch follows only the latched and normal states; hover, pressed and
    // disabled leave it as it was.
    if (b->m_bToggle) {
        if (state == CPushButton::kLatched) b->m_bLatched = 1;
        if (state == CPushButton::kNormal) b->m_bLatched = 0;
    }
}

void CPushButtonList::SetToggle(int id, int isToggle, int latched)
{
    CPushButton* b = FindButton(id);
    if (!b) return;
    // The shown state is not touched here; the latch takes effect on it when the pointer next
    // leaves the button.
    b->m_bToggle = isToggle;
    b->m_bLatched = latched;
}

void CPushButtonList::SetPicture(int id, int picture)
{
    if (CPushButton* b = FindButton(id)) b->m_nPicture = picture;
}

void CPushButtonList::RemoveButton(int id)
{
    CPushButton* b = FindButton(id);
    if (!b) return;
    // Remove deletes the button, so both pointers must let go of it first.
    if (m_pHovered == b) m_pHovered = nullptr;
    if (m_pPressed == b) m_pPressed = nullptr;
    Remove(b);
}

void CPushButtonList::ClearItems()
{
    m_pHovered = m_pPressed = nullptr;
    CObjectList::ClearItems();
}

CPushButton* CPushButtonList::ButtonAt(int x, int y) const
{
    CDrawObject* o = m_pGraphics->ObjectAtPoint(x, y);
    if (o == nullptr || o->m_nType != kTypePushButton) return nullptr;
    // Only a button of this list counts; the owner of a span may be any drawable.
    CPushButton* b = FindButton(o->m_nSub);
    return b == o ? b : nullptr;
}

void CPushButtonList::PlaySound(int id) const
{
    if (id != -1 && m_pSound != nullptr) m_pSound->PlayEffect(id, 0);
}

void CPushButtonList::OnMouseDown(int x, int y)
{
    CPushButton* b = ButtonAt(x, y);
    if (!b || b->IsInert()) return;
    m_pPressed = b;
    b->m_nState = CPushButton::kPressed;
}

void CPushButtonList::OnMouseUp(int x, int y)
{
    // Cleared before any return, so a release away from the buttons also ends the press.
    m_pPressed = nullptr;
    CPushButton* b = ButtonAt(x, y);
    // Dragging off the button or disabling it has already changed the state, so no click follows.
    if (!b || b->m_nState != CPushButton::kPressed) return;
    // The latch flips now but the state becomes hover; OnMouseMove shows the latched picture once
    // the pointer leaves.
    if (b->m_bToggle) b->m_bLatched = !b->m_bLatched;
    b->m_nState = CPushButton::kHover;
    m_pEvents->Post(kUiEventClick, b->m_nSub, 0);
    PlaySound(b->m_nClickSound);
}

void CPushButtonList::OnMouseMove(int x, int y)
{
    CPushButton* b = ButtonAt(x, y);
    // Moves within one button stop here, so the hover sound plays once per entry and a pressed
    // state survives.
    if (b == m_pHovered) return;
    if (CPushButton* left = m_pHovered) {
        if (!left->IsInert())
            left->m_nState = left->m_bToggle && left->m_bLatched ? CPushButton::kLatched : CPushButton::kNormal;
        left->m_bHovered = 0;
        m_pHovered = nullptr;
    }
    if (!b) return;
    b->m_bHovered = 1;
    m_pHovered = b;
    // Coming back to the held button presses it again, so a release there still clicks. While one
    // button is held, the others get the hover flag but neither the hover state nor the sound.
    if (b == m_pPressed) {
        if (b->m_nState != CPushButton::kDisabled) b->m_nState = CPushButton::kPressed;
    } else if (m_pPressed == nullptr && !b->IsInert()) {
        b->m_nState = CPushButton::kHover;
        PlaySound(b->m_nHoverSound);
    }
}

void CPushButtonList::Draw(CGraphicsManager* graphics, int pass)
{
    // Must be set before DrawAll, because each button looks the pass up while it is drawn.
    m_nDrawPass = pass;
    DrawAll(graphics);
}
