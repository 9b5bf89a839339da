/*
 * Passes table rows on to the button list held by g_pApp. Removing and enabling use just the ids,
 * so one table can serve a screen's buttons from adding to removal.
 */
#include "client/screens/button_table.h"

#include "client/app/game_app.h"

void AddButton(const ButtonSpec& b)
{
    g_pApp->m_pButtons->AddButton(b.id, b.x, b.y, b.picture, b.hoverSound, b.clickSound, b.tip);
}

void AddButtons(std::span<const ButtonSpec> buttons)
{
    for (const ButtonSpec& b : buttons) AddButton(b);
}

void RemoveButtons(std::span<const ButtonSpec> buttons)
{
    for (const ButtonSpec& b : buttons) g_pApp->m_pButtons->RemoveButton(b.id);
}

void EnableButtons(std::span<const ButtonSpec> buttons, int on)
{
    for (const ButtonSpec& b : buttons) g_pApp->m_pButtons->Enable(b.id, on);
}
