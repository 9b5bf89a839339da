// The clipboard the edit line copies to and pastes from. The library cannot reach the host's platform
// layer, so the clipboard is an interface: an in-memory one serves tests and tools, and a host may hand
// the library its system clipboard instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class CClipboard {
public:
    virtual ~CClipboard() = default;
    // The clipboard's text as the window `owner` reads it; nothing when it cannot be opened or holds no
    // text.
    virtual std::optional<std::string> ReadText(std::intptr_t owner) = 0;
    // Empties the clipboard and puts `text` on it; false when it cannot be opened.
    virtual bool WriteText(std::intptr_t owner, const std::string& text) = 0;
};

class CMemoryClipboard final : public CClipboard {
public:
    std::optional<std::string> ReadText(std::intptr_t) override { return m_text; }
    bool WriteText(std::intptr_t, const std::string& text) override
    {
        m_text = text;
        return true;
    }
    void Clear() { m_text.reset(); }

private:
    std::optional<std::string> m_text;
};

// The desktop clipboard of a host, reached through the two callbacks the host hands the library
// (Wenlex_Set_Clipboard_Hook); texts in the library's code page. The host copies the clipboard's text
// into a buffer of this object.
class CHostClipboard final : public CClipboard {
public:
    using ReadHook = int (*)(char* buffer, int size);
    using WriteHook = int (*)(const char* text);
    static constexpr int kBufferSize = 1024;   // what a paste can use, with room for dropped control bytes

    void SetHooks(ReadHook read, WriteHook write)
    {
        m_pfnRead = read;
        m_pfnWrite = write;
    }
    std::optional<std::string> ReadText(std::intptr_t owner) override;
    bool WriteText(std::intptr_t owner, const std::string& text) override;

private:
    ReadHook m_pfnRead = nullptr;
    WriteHook m_pfnWrite = nullptr;
    char m_szBuffer[kBufferSize] = {};
};

// The clipboard of the library: the in-memory one until a host sets its own (null goes back to it).
CClipboard& ImeClipboard();
void SetImeClipboard(CClipboard* clipboard);
// The host's clipboard from its two callbacks; either null goes back to the in-memory one. True when the
// host's clipboard is in use.
bool SetImeClipboardHooks(CHostClipboard::ReadHook read, CHostClipboard::WriteHook write);
