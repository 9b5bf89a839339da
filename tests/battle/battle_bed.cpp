/*
 * Sets up a complete battle for tests in a temporary data folder, with recorders in place of the
 * network, sound, screen and, if asked, turn logic. What the battle sends lands in the sink, which
 * decodes relays on the spot; EchoSent turns them into server-style bodies and feeds them back
 * through OnRelayMessage. Players are first written into the server data, and tanks are then made
 * from that record. The stage has to be loaded before tanks are placed on it. The data folder and
 * the build profile are global, so the destructor sets them again.
 */
#include "tests/battle/battle_bed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "client/base/game_settings.h"
#include "client/net/frame.h"
#include "client/net/message_ids.h"
#include "client/render/picture_frame.h"
#include "platform/paths.h"
#include "tools/mkdata/lib/game_data_files.h"

namespace battlebed {

namespace {

std::unique_ptr<CPictureFrame> RawFrame(int id, const datagen::Image& image, std::int16_t offsetY)
{
    auto frame = CPictureFrame::MakeRaw(id, image.width, image.height, image.pixels);
    frame->m_sOffsetY = offsetY;
    return frame;
}

}  // namespace

// The order of values depends on the code, and tests index into it: for a fire, values[5] is the
// power. A body that does not decode gives nullopt; a code without a case gives a relay with no
// values.
std::optional<Relay> DecodeRelay(const std::vector<std::uint8_t>& body, std::uint16_t room)
{
    const std::optional<CRelayMessage> m = CRelayDecoder(room).Decode(body);
    if (!m) return std::nullopt;
    Relay relay;
    relay.code = m->iCode;
    switch (m->iCode) {
    case kRelayPosition: relay.values = {m->iX, m->iY, m->bFacingRight}; break;
    case kRelaySteal: relay.values = {body.size() > 1 ? body[1] : 0}; break;
    case kRelayItemShot: relay.values = {m->iX, m->iY, m->iItem, m->bFacingRight, m->iAngle, m->iPower}; break;
    case kRelayItemUse: relay.values = {m->iItem}; break;
    case kRelayFire: relay.values = {m->iX, m->iY, m->bFirstWeapon, m->bFacingRight, m->iAngle, m->iPower, m->bRage}; break;
    case kRelayWalk: relay.values = {m->iX, m->iY}; break;
    default: break;
    }
    return relay;
}

// The result is one byte longer than what was sent: the slot in front, unscrambled, then the body
// scrambled with the current settings' relay table.
std::vector<std::uint8_t> EchoBody(int slot, std::span<const std::uint8_t> sent)
{
    std::vector<std::uint8_t> body(sent.size() + 1);
    body[0] = static_cast<std::uint8_t>(slot);
    std::copy(sent.begin(), sent.end(), body.begin() + 1);
    ScrambleRelayBody(body.data() + 1, body.size() - 1, CurrentSettings().relayTable);
    return body;
}

// Relays are decoded at once, with the room number of that moment, so a later room change does not
// alter the record. Without server data the room counts as 0.
void RecordingSink::Send(std::uint16_t id, std::span<const std::uint8_t> body, int encipher)
{
    SentFrame frame;
    frame.id = id;
    frame.body.assign(body.begin(), body.end());
    frame.encipher = encipher;
    if (id == C_PLAY_RELAY || id == C_PLAY_ITEMRELAY)
        frame.relay = DecodeRelay(frame.body, m_pData ? m_pData->m_wRoomNumber : 0);
    frames.push_back(std::move(frame));
}

std::vector<std::uint16_t> RecordingSink::Ids() const
{
    std::vector<std::uint16_t> ids;
    for (const SentFrame& f : frames) ids.push_back(f.id);
    return ids;
}

// Keeps the order of sending. A relay frame whose body did not decode is left out, though it still
// shows in Ids and Of.
std::vector<Relay> RecordingSink::Relays() const
{
    std::vector<Relay> relays;
    for (const SentFrame& f : frames)
        if (f.relay) relays.push_back(*f.relay);
    return relays;
}

std::vector<SentFrame> RecordingSink::Of(std::uint16_t id) const
{
    std::vector<SentFrame> out;
    for (const SentFrame& f : frames)
        if (f.id == id) out.push_back(f);
    return out;
}

// Calls recorded with a negative loop value are left out.
std::vector<int> RecordingSound::Played() const
{
    std::vector<int> ids;
    for (const Call& c : calls)
        if (c.loop >= 0) ids.push_back(c.id);
    return ids;
}

// A button with no recorded state reads as normal; find is used because operator[] would insert an
// entry and cannot be called on a const map.
int RecordingScreen::ButtonState(int id) const
{
    const auto it = states.find(id);
    return it == states.end() ? CPushButton::kNormal : it->second;
}

// The call is recorded before the hook runs, so the hook already finds it in endShots.
void RecordingTurns::EndShot(int sub, int hit)
{
    endShots.push_back({sub, hit});
    if (onEndShot) onEndShot(sub, hit);
}

int RecordingTurns::RunPendingEvent(int readyFlag)
{
    pendingEvents.push_back(readyFlag);
    return pendingEventResult;
}

// The order matters: the files must be written and the data folder set before the game data is
// loaded, and the server data is initialised from that loaded data. The battle comes last because
// its ports point at the other members.
BattleBed::BattleBed(const BuildProfile& profile, BedTurns turnLogic) : m_pServerData(std::make_unique<CServerData>())
{
    sink.SetServerData(m_pServerData.get());
    SelectProfile(profile);
    platform::SetDataFolder(m_Dir.path().string());
    std::string error;
    EXPECT_TRUE(datagen::WriteGameDataFiles(m_Dir.path(), datagen::DefaultGameDataSet(), &error)) << error;
    stagefixture::WriteStage(m_Dir.path(), kStage);
    m_GameData.Load(&m_CodecA);
    m_pServerData->Init(m_CodecA, m_GameData, m_Settings);
    m_pServerData->m_wRoomNumber = kRoom;
    // No slot takes part at first; AddPlayer opens one by overwriting this mark with a grade.
    std::fill(std::begin(m_pServerData->m_abyPlayerA), std::end(m_pServerData->m_abyPlayerA), CServerData::kNotInBattle);
    m_pGraphics = std::make_unique<CGraphicsManager>(&m_CodecA, &m_CodecB, 640, 480);

    CBattlePorts ports;
    ports.pSink = &sink;
    ports.pSound = &sound;
    ports.pKeys = &keys;
    ports.pScreen = &screen;
    ports.pTurns = turnLogic == BedTurns::kRecorded ? &turns : nullptr;
    ports.pGraphics = m_pGraphics.get();
    m_pBattle = std::make_unique<CBattle>(ports, m_GameData, m_pServerData.get(), m_Settings);
}

// The battle goes first, while the recorders, graphics and server data it points to still exist.
BattleBed::~BattleBed()
{
    m_pBattle.reset();
    platform::SetDataFolder("");
    SelectProfile(kQuorvane2Profile);
}

// Loads again after writing, since new files alone would not change the data already in memory.
void BattleBed::WriteGameData(const datagen::GameDataSet& set)
{
    std::string error;
    EXPECT_TRUE(datagen::WriteGameDataFiles(m_Dir.path(), set, &error)) << error;
    m_GameData.Load(&m_CodecA);
}

void BattleBed::WriteStage(const std::string& baseName, const stagefixture::StageOptions& options)
{
    stagefixture::WriteStage(m_Dir.path(), baseName, options);
}

bool BattleBed::LoadStage(const std::string& baseName) { return m_pBattle->LoadStage(baseName.c_str()); }

bool BattleBed::BuildRows(const datagen::Image& front, const datagen::Image& mask, std::int16_t offsetY)
{
    // The bed's members hold both pictures, so they outlive this call; another call replaces them.
    m_pFront = RawFrame(CTerrain::kFrontPicture, front, offsetY);
    m_pMask = RawFrame(CTerrain::kMaskPicture, mask, offsetY);
    return Terrain().BuildRows(*m_pFront, *m_pMask);
}

// Fills only the server's record; no tank is made here. The position is stored less 60, so x =
// 1000 is kept as 940, and an x below 60 would wrap to a large 16-bit value. The player count
// rises at each call, so add a slot only once.
void BattleBed::AddPlayer(int slot, int type, int x, int team, const char* name, const char* guild)
{
    CServerData& d = *m_pServerData;
    d.m_abyPlayerA[slot] = 3;   // grade
    d.m_abyPlayerTank[slot] = static_cast<std::uint8_t>(type);
    d.m_abyPlayerTeam[slot] = static_cast<std::uint8_t>(team);
    d.m_awPlayerValue[slot] = static_cast<std::uint16_t>(x - 60);
    std::snprintf(d.m_aszPlayerName[slot], sizeof d.m_aszPlayerName[slot], "%s", name);
    std::snprintf(d.m_aszPlayerGuild[slot], sizeof d.m_aszPlayerGuild[slot], "%s", guild);
    d.m_byPlayerCount = static_cast<std::uint8_t>(d.m_byPlayerCount + 1);
}

bool BattleBed::CreatePlayers(int ownSlot)
{
    m_pServerData->m_iMySlot = ownSlot;
    return m_pBattle->CreatePlayers();
}

// Slots 0 and 2 form team 0, slots 1 and 3 team 1.
bool BattleBed::FourPlayers(int ownSlot)
{
    if (!LoadStage()) return false;
    const int xs[] = {100, 900, 1000, 1100};
    for (int slot = 0; slot < 4; ++slot) AddPlayer(slot, 1, xs[slot], slot % 2);
    m_pServerData->m_byItemsOn = 1;
    return CreatePlayers(ownSlot);
}

void BattleBed::ClearAllButTanks()
{
    CObjectList& world = *m_pBattle->m_pWorld;
    for (CDrawObject* o = world.First(); o;) {
        // The successor is fetched first, because after Remove the object can no longer be asked
        // for it.
        CDrawObject* next = world.Next(o);
        if (o->m_nType != CTank::kType) world.Remove(o);
        o = next;
    }
}

// Makes a single tank without CreatePlayers, so it also sets the own tank, its local flag and the
// HUD's tank. If ownSlot has no tank yet, the own tank stays null until a later call places it.
CTank* BattleBed::Place(int slot, int type, int x, int team, int ownSlot)
{
    AddPlayer(slot, type, x, team);
    m_pServerData->m_iMySlot = ownSlot;
    CTank* tank = m_pBattle->CreatePlayerTank(type, m_pBattle->StartX(slot), team, 3, 0, "player", slot, "", 0, 0, 0, 0);
    m_pBattle->m_pMyTank = m_pBattle->Tank(ownSlot);
    if (m_pBattle->m_pMyTank) m_pBattle->m_pMyTank->m_bLocal = 1;
    m_pBattle->m_pHud->m_pTank = m_pBattle->m_pMyTank;
    return tank;
}

// Writes the turn state directly and does not clear m_bHasTurn on the tank that held the turn
// before.
void BattleBed::GiveTurn(CTank* tank)
{
    m_pBattle->m_pTurnTank = tank;
    tank->m_bHasTurn = 1;
    tank->m_bCanAct = 1;
    tank->m_iShotPower = 0;
    tank->m_iTurnTimer = 401;
    tank->m_iMovePoints = tank->m_iMovePerTurn;
    tank->m_iMoveRelays = 0;
}

void BattleBed::Tick(int n)
{
    for (int i = 0; i < n; ++i) m_pBattle->Tick();
}

void BattleBed::Echo(int slot, std::span<const std::uint8_t> sent)
{
    const std::vector<std::uint8_t> body = EchoBody(slot, sent);
    // The first byte of a sent body is its relay code; only an item use travels under the item
    // message. An empty body goes as an ordinary relay.
    const bool item = !sent.empty() && sent[0] == kRelayItemUse;
    m_pBattle->OnRelayMessage(item ? S_PLAY_ITEMRELAY : S_PLAY_RELAY, body);
}

void BattleBed::EchoSent()
{
    // Echoing may send more (a second-shot hand-shake); those wait for the next call.
    const std::size_t end = sink.frames.size();
    for (std::size_t i = sink.echoed; i < end; ++i) {
        // A copy, not a reference: echoing may append to frames and move its storage.
        const SentFrame frame = sink.frames[i];
        if (frame.id == C_PLAY_RELAY || frame.id == C_PLAY_ITEMRELAY) Echo(m_pServerData->m_iMySlot, frame.body);
    }
    // Set to the old end, not the present size. If the echo of three frames sends a fourth, echoed
    // becomes 3 and the next call starts with that fourth.
    sink.echoed = end;
}

// Returns null when the type and weapon have no shell class. Otherwise the world owns the shell,
// and the returned pointer is valid only while it stays there.
CWeaponShell* BattleBed::AddShell(int type, int firstWeapon, int x, int y, std::int64_t vx, std::int64_t vy, int wind,
                                  int sub)
{
    const ShellClass* shellClass = ShellClassOf(type, firstWeapon);
    if (!shellClass) return nullptr;
    auto shell = std::make_unique<CWeaponShell>(*m_pBattle, sub, *shellClass);
    shell->Launch(x, y, {vx, vy}, wind);
    m_GameData.ApplyShotStats(*shell, type, firstWeapon, 0);
    // Copied after ApplyShotStats, so that the drill values match the radius and damage the shell
    // ends up with.
    shell->m_iDrillRadius = shell->m_iRadius;
    shell->m_iDrillDamage = shell->m_iDamage;
    shell->m_bEndsShot = 1;
    return static_cast<CWeaponShell*>(m_pBattle->m_pWorld->Insert(std::move(shell)));
}

std::vector<Mine> BattleBed::Mines()
{
    std::vector<Mine> mines;
    // Not every ground object is a mine, hence the cast. Values are copied out, so the result
    // stays usable after the mines are gone.
    for (CGroundObject* o : ObjectsOf<CGroundObject>(worldtype::kGroundObject))
        if (const auto* mine = dynamic_cast<CMine*>(o)) mines.push_back({mine->m_iX, mine->m_iY, mine->m_byOwner});
    return mines;
}

}  // namespace battlebed
