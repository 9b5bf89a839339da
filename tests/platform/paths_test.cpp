/*
 * Checks that game paths get forward slashes and are joined to the data folder, a process-wide
 * setting, while an absolute path passes through unchanged.
 */
#include <gtest/gtest.h>

#include "platform/paths.h"

namespace {

TEST(PathsTest, GamePathsMapBelowTheDataFolder)
{
    platform::SetDataFolder("/opt/game/");
    EXPECT_EQ(platform::DataPath("classic resource\\classic_stage00016f.i16"),
              "/opt/game/classic resource/classic_stage00016f.i16");
    EXPECT_EQ(platform::DataPath("ip.dat"), "/opt/game/ip.dat");
    EXPECT_EQ(platform::DataPath("/tmp/x"), "/tmp/x");
    platform::SetDataFolder("");
    EXPECT_EQ(platform::DataPath("wenlex\\ime.img"), "wenlex/ime.img");
}

}  // namespace
