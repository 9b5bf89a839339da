#include "ime/core/clipboard.h"

#include <algorithm>
#include <cstring>

#include "ime/base/ime_text.h"
#include "ime/core/input_method.h"

namespace {

// Id of the registered clipboard format "SPECIAL"; the library registers it and uses it nowhere else.
constexpr int kSpecialClipboardFormat = 0xC000;
constexpr std::size_t kMaxPasteBytes = 127;

CMemoryClipboard g_MemoryClipboard;
CHostClipboard g_HostClipboard;
CClipboard* g_pClipboard = &g_MemoryClipboard;

bool IsControlByte(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

CClipboard& ImeClipboard() { return *g_pClipboard; }

void SetImeClipboard(CClipboard* clipboard) { g_pClipboard = clipboard ? clipboard : &g_MemoryClipboard; }

bool SetImeClipboardHooks(CHostClipboard::ReadHook read, CHostClipboard::WriteHook write)
{
    const bool host = read && write;
    g_HostClipboard.SetHooks(host ? read : nullptr, host ? write : nullptr);
    SetImeClipboard(host ? &g_HostClipboard : nullptr);
    return host;
}

std::optional<std::string> CHostClipboard::ReadText(std::intptr_t)
{
    if (!m_pfnRead) return std::nullopt;
    std::memset(m_szBuffer, 0, sizeof m_szBuffer);
    const int length = m_pfnRead(m_szBuffer, kBufferSize);
    if (length < 0) return std::nullopt;
    // The host's count is not trusted past the buffer or its first terminator.
    m_szBuffer[kBufferSize - 1] = '\0';
    const std::size_t kept = std::min(static_cast<std::size_t>(length), std::strlen(m_szBuffer));
    return std::string(m_szBuffer, kept);
}

bool CHostClipboard::WriteText(std::intptr_t, const std::string& text) { return m_pfnWrite && m_pfnWrite(text.c_str()) != 0; }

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
