#include "ime/core/clipboard.h"

#include <cstring>

#include "ime/base/ime_text.h"
#include "ime/core/input_method.h"

namespace {

// Id of the registered clipboard format "SPECIAL"; the library registers it and uses it nowhere else.
constexpr int kSpecialClipboardFormat = 0xC000;
constexpr std::size_t kMaxPasteBytes = 127;

CMemoryClipboard g_MemoryClipboard;
CClipboard* g_pClipboard = &g_MemoryClipboard;

bool IsControlByte(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

CClipboard& ImeClipboard() { return *g_pClipboard; }

void SetImeClipboard(CClipboard* clipboard) { g_pClipboard = clipboard ? clipboard : &g_MemoryClipboard; }

void CInputMethod::InitClipboard()
{
    std::memset(m_szPaste, 0, sizeof m_szPaste);
    m_iClipFormat = kSpecialClipboardFormat;
}

void CInputMethod::CopyToClipboard(const char* text) { ImeClipboard().WriteText(m_hWnd, text); }

void CInputMethod::PasteFromClipboard()
{
    std::memset(m_szPaste, 0, sizeof m_szPaste);
    const std::optional<std::string> text = ImeClipboard().ReadText(m_hWnd);
    if (!text) return;
    // Control bytes (line ends, tabs) have no place in a one-line edit and no glyph: they are dropped.
    std::string kept;
    for (const char c : *text) {
        if (c == '\0') break;
        if (!IsControlByte(static_cast<unsigned char>(c))) kept += c;
    }
    // At most 127 bytes, whole characters only; half a character at the end is dropped too.
    std::size_t length = ime::BoundedLength(kept.c_str(), kMaxPasteBytes);
    if (length > 0 && ime::IsLeadByte(kept[length - 1])) {
        std::size_t start = 0;
        while (start < length - 1) start += ime::IsLeadByte(kept[start]) ? 2 : 1;
        if (start == length - 1) --length;
    }
    std::memcpy(m_szPaste, kept.data(), length);
}
