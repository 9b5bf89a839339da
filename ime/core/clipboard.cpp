#include "ime/core/input_method.h"

#include <cstring>

namespace {

// Id of the registered clipboard format "SPECIAL"; the library registers it and uses it nowhere else.
constexpr int kSpecialClipboardFormat = 0xC000;

}  // namespace

void CInputMethod::InitClipboard()
{
    std::memset(m_szPaste, 0, sizeof m_szPaste);
    m_iClipFormat = kSpecialClipboardFormat;
}
