// The entry points of the turn logic that the play screen calls. Marked for the turns work, which fills
// them in: until then a turn changes nothing in the battle and the world stands still.
#include "client/battle/battle.h"

namespace {
constexpr std::size_t kTurnInfoBytes = 17;   // the turn data and the turn's slot
}  // namespace

// Turns work: the own tank's shake, the ready report, the camera, the leaves and the rain, the world's tick.
void CBattle::Tick() {}

// Turns work: the quiet-set-up pre-step and SendTurnSetup (room master only).
void CBattle::OnSetupRequest(std::span<const std::uint8_t>) {}

// Turns work: wind, weather and the pending events of the turn, then StartTurn.
bool CBattle::ApplyTurnInfo(std::span<const std::uint8_t> body) { return body.size() >= kTurnInfoBytes; }

// Turns work: the tank of the slot goes down.
void CBattle::OnPlayerDead(int) {}

// Turns work: the relay codec and the actions of the sub-codes.
void CBattle::OnRelayMessage(std::uint16_t, std::span<const std::uint8_t>) {}

// Turns work: the item's effect and its relay.
void CBattle::UseItem(int) {}
