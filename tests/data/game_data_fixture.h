// A scratch data folder holding the generator's game data files, the data folder while a test runs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "client/data/lzh_codec.h"
#include "platform/paths.h"
#include "tests/support/test_support.h"
#include "tools/mkdata/lib/game_data_files.h"

namespace testsupport {

// Game data written by the generator into a scratch data folder, loaded by CGameData.
class GameDataTest : public ::testing::Test {
public:
    void SetUp() override
    {
        platform::SetDataFolder(m_dir.path().string());
        m_set = datagen::DefaultGameDataSet();
        std::string error;
        ASSERT_TRUE(datagen::WriteGameDataFiles(m_dir.path(), m_set, &error)) << error;
    }
    void TearDown() override { platform::SetDataFolder(""); }

    void Write(const std::string& name, const datagen::Bytes& bytes) { testsupport::WriteFile(m_dir / name, bytes); }
    datagen::Bytes Read(const std::string& name)
    {
        const std::string text = testsupport::ReadFile(m_dir / name);
        return datagen::Bytes(text.begin(), text.end());
    }
    bool Exists(const std::string& name) { return std::filesystem::exists(m_dir / name); }

    testsupport::TempDir m_dir;
    datagen::GameDataSet m_set;
    CLzhCodec m_codec;
};

}  // namespace testsupport
