/*
 * Keeps one generator, created on first use, for seeding and drawing; each seed passes through
 * LoggedValue before it is set.
 */
#include "platform/random.h"

#include "platform/run_log.h"

namespace platform {

RandomGenerator& SharedRandom()
{
    static RandomGenerator generator;
    return generator;
}

void SeedRandom(std::uint32_t seed)
{
    SharedRandom().Seed(static_cast<std::uint32_t>(LoggedValue(RunValue::Seed, [seed] { return seed; })));
}

int Random() { return SharedRandom().Next(); }

}  // namespace platform
