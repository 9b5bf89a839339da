/*
 * Pins the first draws for a known seed and checks that equal seeds give equal draws, between
 * separate generators and between one and the shared generator.
 */
#include <gtest/gtest.h>

#include "platform/random.h"

namespace {

TEST(RandomTest, FirstDrawsAfterSeedingWithOne)
{
    platform::SeedRandom(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (const int value : expected) EXPECT_EQ(platform::Random(), value);
}

TEST(RandomTest, ASharedSeedGivesEveryClientTheSameDraws)
{
    // A 16-bit battle seed expanded on two clients.
    platform::RandomGenerator a(0xBEEF), b(0);
    // Seeding must replace the state from seed 0 completely, or the draws would differ.
    b.Seed(0xBEEF);
    for (int i = 0; i < 100; ++i) {
        const int value = a.Next();
        ASSERT_EQ(value, b.Next());
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 0x7FFF);
    }
    platform::SeedRandom(0xBEEF);
    EXPECT_EQ(platform::Random(), platform::RandomGenerator(0xBEEF).Next());
}

}  // namespace
