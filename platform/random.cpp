#include "platform/random.h"

namespace platform {

RandomGenerator& SharedRandom()
{
    static RandomGenerator generator;
    return generator;
}

void SeedRandom(std::uint32_t seed) { SharedRandom().Seed(seed); }

int Random() { return SharedRandom().Next(); }

}  // namespace platform
