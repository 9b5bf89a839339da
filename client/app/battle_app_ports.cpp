/*
 * Forwards the battle's requests to the application's objects, looking each one up through m_App
 * at the time of the call. Ports hands this one object out under four interfaces, together with
 * the graphics manager. Where a target object may be absent, the request is dropped or answered
 * with a neutral value, so the battle needs no checks of its own.
 */
#include "client/app/battle_app_ports.h"

#include "client/app/game_app.h"
#include "client/net/message.h"
#include "client/render/display.h"
#include "client/sound/sound_system.h"
#include "platform/event_lines.h"

namespace {
constexpr int kGameChannel = 0;
}

CBattlePorts CAppBattlePorts::Ports()
{
    CBattlePorts ports;
    ports.pSink = this;
    ports.pSound = this;
    ports.pKeys = this;
    ports.pScreen = this;
    // Read once, here: a graphics manager created or replaced later does not reach a CBattlePorts
    // already handed out.
    ports.pGraphics = m_App.m_pGraphics.get();
    return ports;
}

void CAppBattlePorts::Send(std::uint16_t id, std::span<const std::uint8_t> body, int encipher)
{
    if (!m_App.m_pMessage) return;
    // The id is set first, then the body is appended, then the frame is sent.
    m_App.m_pMessage->SetMessage(id);
    m_App.m_pMessage->Body().PutBytes(body.data(), body.size());
    m_App.m_pMessage->SendMessage1(kGameChannel, encipher);
}

void CAppBattlePorts::PlayEffect(int id, int loop)
{
    if (m_App.m_pSound) m_App.m_pSound->PlayEffect(id, loop);
}

void CAppBattlePorts::StopEffect(int id)
{
    if (m_App.m_pSound) m_App.m_pSound->StopEffect(id);
}

bool CAppBattlePorts::IsDown(int virtualKey) const
{
    // The range test must precede the cast, since a negative key would turn into a huge index.
    return m_App.m_pKeys && virtualKey >= 0 && virtualKey < CKeyState::kKeys &&
           m_App.m_pKeys->m_aDown[static_cast<std::size_t>(virtualKey)] != 0;
}

void CAppBattlePorts::EnableButton(int id, int on)
{
    if (m_App.m_pButtons) m_App.m_pButtons->Enable(id, on);
}

int CAppBattlePorts::ButtonState(int id) const
{
    // Returns -1 when there is no button table or no button with this id.
    return m_App.m_pButtons && m_App.m_pButtons->FindButton(id) ? m_App.m_pButtons->GetState(id) : -1;
}

void CAppBattlePorts::SetPalette(const Palette256& palette)
{
    if (m_App.m_pDisplay) m_App.m_pDisplay->SetPalette(reinterpret_cast<const std::uint8_t*>(palette.data()));
}

void CAppBattlePorts::RequestMode(int mode) { m_App.RequestMode(mode); }

void CAppBattlePorts::Close() { m_App.m_bClosing = 1; }

void CAppBattlePorts::ReportDigest(int shot, std::uint64_t digest) { platform::ReportDigest(shot, digest); }

void CAppBattlePorts::ReportEndDigest(std::uint64_t digest) { platform::ReportEndDigest(digest); }
