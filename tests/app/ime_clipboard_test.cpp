// The desktop clipboard as the clients hand it to the input-method library: UTF-8 on the desktop,
// the library's code page (Big5) in its buffer, cut on a whole character.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "client/app/ime_clipboard.h"
#include "platform/clipboard.h"

namespace {

class ImeClipboardTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::SetClipboardProvider(platform::ClipboardProvider{[this](const std::string& utf8) {
                                                                        m_desktop = utf8;
                                                                        return m_writable;
                                                                    },
                                                                    [this] { return m_desktop; }});
    }
    void TearDown() override { platform::SetClipboardProvider({}); }

    std::optional<std::string> m_desktop;
    bool m_writable = true;
};

TEST_F(ImeClipboardTest, ReadsInTheLibrarysCodePage)
{
    m_desktop = "\xe4\xb8\xad\xe6\x96\x87" "ab";   // 中文ab
    char buffer[16] = {};
    EXPECT_EQ(InputMethodClipboardRead(buffer, sizeof buffer), 6);
    EXPECT_STREQ(buffer, "\xa4\xa4\xa4\xe5" "ab");
    // A buffer too small for the second character keeps the first whole.
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(InputMethodClipboardRead(small, sizeof small), 2);
    EXPECT_STREQ(small, "\xa4\xa4");
    EXPECT_EQ(InputMethodClipboardRead(buffer, 0), -1);
    m_desktop.reset();
    EXPECT_EQ(InputMethodClipboardRead(buffer, sizeof buffer), -1);
}

TEST_F(ImeClipboardTest, WritesUtf8ToTheDesktop)
{
    EXPECT_EQ(InputMethodClipboardWrite("\xa4\xa4" "a"), 1);
    EXPECT_EQ(m_desktop, std::optional<std::string>("\xe4\xb8\xad" "a"));
    m_writable = false;
    EXPECT_EQ(InputMethodClipboardWrite("b"), 0);
}

}  // namespace
