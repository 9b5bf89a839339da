#include <gtest/gtest.h>

#include <cstring>

#include "client/net/hash_provider.h"
#include "client/net/md5.h"

namespace {

TEST(HashProviderTest, HashesMd5OnceAcquired)
{
    CHashProvider provider;
    std::uint8_t out[16] = {};
    EXPECT_LT(provider.HashMd5("abc", 3, out, sizeof out), 0) << "no context yet";
    ASSERT_EQ(provider.Acquire("483920001200003456700000100002"), platform::S_OK);
    EXPECT_TRUE(provider.HoldsContext());
    ASSERT_EQ(provider.HashMd5("abc", 3, out, sizeof out), platform::S_OK);
    std::uint8_t expected[16];
    Md5Digest("abc", 3, expected);
    EXPECT_EQ(std::memcmp(out, expected, 16), 0);
    std::uint8_t tooShort[15];
    EXPECT_EQ(provider.HashMd5("abc", 3, tooShort, sizeof tooShort), platform::NTE_BAD_LEN);
}

TEST(HashProviderTest, AContainerIsDeletedWithItsProvider)
{
    const char* name = "111112222233333444445555566666";
    {
        CHashProvider first;
        ASSERT_EQ(first.Acquire(name), platform::S_OK);
        CHashProvider second;
        EXPECT_EQ(second.Acquire(name), platform::S_OK) << "an existing container is opened";
        second.Release();
        EXPECT_FALSE(second.HoldsContext());
    }
    // Both are gone with their key set: a later provider creates the container afresh.
    CHashProvider later;
    EXPECT_EQ(later.Acquire(name), platform::S_OK);
    later.DeleteKeySet();
    later.Release();
}

TEST(HashProviderTest, DestroyingAProviderWithoutAContextDoesNothing)
{
    CHashProvider idle;
    idle.DeleteKeySet();
    idle.Release();
    EXPECT_FALSE(idle.HoldsContext());
}

TEST(HashProviderTest, ResultCodesFromSystemErrors)
{
    EXPECT_EQ(platform::HResultFromLastError(0), 0);
    EXPECT_EQ(platform::HResultFromLastError(-7), -7);
    EXPECT_EQ(static_cast<std::uint32_t>(platform::HResultFromLastError(5)), 0x80070005u);
    EXPECT_EQ(static_cast<std::uint32_t>(platform::HResultFromLastError(0x12345)), 0x80072345u);
}

}  // namespace
