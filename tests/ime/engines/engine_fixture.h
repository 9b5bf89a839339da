// An input-method object over the engine tests' dictionaries (engine_data.h), its edit line at
// (kEditX, kEditY), with the refusals of the library and of its key handlers counted.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "ime/keys/key_beep.h"
#include "tests/ime/engines/engine_data.h"
#include "tests/ime/support/ime_test_fixture.h"

namespace enginetest {

constexpr int kEditX = 100, kEditY = 20;

class EngineTest : public InputMethodTest {
protected:
    void SetUp() override
    {
        InputMethodTest::SetUp();
        std::string error;
        ASSERT_TRUE(WriteEngineData(m_dir.path(), error)) << error;
        ASSERT_EQ(m_im->Init(kWindow), 1);   // loads the dictionaries just written
        m_im->SetColor(kC0, kC1, kC2, kC3, kC4);
        m_im->SetOnOff(1);
        m_im->SetPos(0, 0, kEditX, kEditY);
        s_iBeeps = 0;
        SetKeyBeep(&CountBeep);
        TavKEY_Set_Beep_Hook(&CountBeep);
        RuKEY_Set_Beep_Hook(&CountBeep);
    }
    void TearDown() override
    {
        SetKeyBeep(nullptr);
        TavKEY_Set_Beep_Hook(nullptr);
        RuKEY_Set_Beep_Hook(nullptr);
        InputMethodTest::TearDown();
    }

    // A radical code and Space.
    void Type(int letterScan)
    {
        Press(letterScan);
        Press(scan::kSpace);
    }
    CInputMethod::Underline Entry(int i) const
    {
        const std::int32_t* table = m_im->Underlines() + 4 * i;
        return {table[0], table[1], table[2], table[3]};
    }
    void ExpectEntry(int i, int kind, int x, int y, int width) const
    {
        const CInputMethod::Underline e = Entry(i);
        EXPECT_EQ(e.kind, kind) << "entry " << i;
        EXPECT_EQ(e.x, x) << "entry " << i;
        EXPECT_EQ(e.y, y) << "entry " << i;
        EXPECT_EQ(e.width, width) << "entry " << i;
    }
    // Presses the keys named as wenlex_drive names them, one after the other; in "ctrl+space" the first
    // is held while the second is pressed.
    void Keys(const std::string& names)
    {
        std::istringstream in(names);
        for (std::string name; in >> name;) {
            const std::size_t plus = name.find('+', 1);
            const auto key = wenlexdrive::KeyByName(name.substr(plus == std::string::npos ? 0 : plus + 1));
            ASSERT_TRUE(key) << name;
            if (plus == std::string::npos) {
                Press(key->scan);
                continue;
            }
            const auto held = wenlexdrive::KeyByName(name.substr(0, plus));
            ASSERT_TRUE(held) << name;
            Chord(held->scan, key->scan);
        }
    }
    static int Beeps() { return s_iBeeps; }

private:
    static void CountBeep() { ++s_iBeeps; }
    static inline int s_iBeeps = 0;
};

}  // namespace enginetest
