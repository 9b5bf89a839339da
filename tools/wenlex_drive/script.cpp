/*
 * Drives the input-method library from a text script and checks its state. RunScript feeds the
 * lines one by one to a Driver, which turns them into window messages or setter calls, or compares
 * a value read from the library with the expected one. A failed line is reported with its number
 * and the script goes on, so one run shows all failures. The beep count and the clipboard are
 * globals because the library reaches them through plain function hooks; they outlast a Driver,
 * while the set of held keys does not.
 */
#include "tools/wenlex_drive/script.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <vector>

#include "ime/wenlex.h"
#include "tools/wenlex_drive/key_names.h"

namespace wenlexdrive {

namespace {

// Every message the driver sends carries this same handle; no window is created for it here.
constexpr std::intptr_t kWindow = 1;
// Nothing here resets the count, so expect-beeps compares with the total since the process
// started, not since the last check.
int g_iBeeps = 0;

// The driver's clipboard, handed to the library by `clipboard-hook on`.
std::optional<std::string> g_clipboard;

// Returns the number of bytes copied, without the terminator, or -1 when there is no clipboard
// text or no room. A longer text is cut: "hello" into a buffer of 4 gives "hel" and 3.
int ReadClipboard(char* buffer, int size)
{
    if (!g_clipboard || size <= 0) return -1;
    const int length = static_cast<int>(std::min(g_clipboard->size(), static_cast<std::size_t>(size - 1)));
    std::memcpy(buffer, g_clipboard->data(), static_cast<std::size_t>(length));
    buffer[length] = '\0';
    return length;
}

// The text is copied into the driver's own string, so the caller's buffer need not live on.
int WriteClipboard(const char* text)
{
    g_clipboard = text;
    return 1;
}

// Gives two lower-case digits a byte, so "Az" becomes "417a". Expected values in a script must be
// lower case too, because they are compared as strings.
std::string Hex(const char* text)
{
    static const char* const digits = "0123456789abcdef";
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        // Where char is signed, a byte such as 0xB0 would be negative and index outside the
        // digits; the cast prevents that.
        const auto byte = static_cast<unsigned char>(*p);
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    return out;
}

// Turns each pair of digits into one byte, so "b0a1" gives 0xB0 0xA1. An odd length is refused
// before the output is touched; a later failure can leave it partly filled, so callers use it only
// on success.
bool FromHex(const std::string& hex, std::string& out)
{
    if (hex.size() % 2 != 0) return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        std::istringstream in(hex.substr(i, 2));
        if (!(in >> std::hex >> value)) return false;
        out += static_cast<char>(value);
    }
    return true;
}

class Driver {
public:
    explicit Driver(std::ostream& errors) : m_errors(errors) {}

    // Runs one script line and returns false only when it fails; blank lines and lines starting
    // with # succeed. The number of arguments is part of each match, so a known command with the
    // wrong count ends up as a bad command. std::stoi throws on a word that is not a number, which
    // RunScript catches.
    bool Line(int number, const std::string& line)
    {
        m_iLine = number;
        std::istringstream in(line);
        std::string command;
        if (!(in >> command) || command[0] == '#') return true;
        std::vector<std::string> args;
        for (std::string arg; in >> arg;) args.push_back(arg);

        if (command == "mode" && args.size() == 1) {
            Wenlex_Set_State_ime2(std::stoi(args[0]));
        } else if ((command == "press" || command == "hold" || command == "release") && args.size() == 1) {
            const std::optional<Key> key = KeyByName(args[0]);
            if (!key) return Fail("unknown key " + args[0]);
            if (command != "release") KeyDown(*key);
            // The character message goes between key down and key up, the order Windows programs
            // see. Only press sends it: hold stops after the key down, and release sends just the
            // key up.
            if (command == "press" && key->ch != 0) {
                Wenlex_Get_WndProc(kWindow, platform::WM_CHAR, static_cast<unsigned char>(key->ch),
                                   platform::MakeKeyLParam(key->scan, false));
            }
            if (command != "hold") KeyUp(*key);
        } else if (command == "click" && args.size() == 2) {
            const platform::LPARAM at = platform::MakeMouseLParam(std::stoi(args[0]), std::stoi(args[1]));
            // The word parameter of a mouse message tells which buttons are down, hence the left
            // button flag on the press and 0 on the release.
            Wenlex_Get_WndProc(kWindow, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, at);
            Wenlex_Get_WndProc(kWindow, platform::WM_LBUTTONUP, 0, at);
        } else if (command == "text" && args.size() == 1) {
            std::string text;
            if (!FromHex(args[0], text)) return Fail("bad hex " + args[0]);
            Wenlex_Set_Text(text.c_str());
        } else if (command == "limit" && args.size() == 1) {
            Wenlex_Set_Len_Text(std::stoi(args[0]));
        } else if (command == "pos" && args.size() == 4) {
            Wenlex_Set_Pos(std::stoi(args[0]), std::stoi(args[1]), std::stoi(args[2]), std::stoi(args[3]));
        } else if (command == "expect-text" && args.size() <= 1) {
            // Without an argument the text is expected to be empty, since splitting on blanks
            // cannot yield an empty word.
            return Expect("text", args.empty() ? "" : args[0], Hex(Wenlex_Get_Text()));
        } else if (command == "expect-copy" && args.size() <= 1) {
            return Expect("copied text", args.empty() ? "" : args[0], Hex(Wenlex_Get_Text_Copy()));
        } else if (command == "expect-caret" && args.size() == 1) {
            return Expect("caret", args[0], std::to_string(Wenlex_Get_Pos_Caret()));
        } else if (command == "expect-selection" && args.size() == 2) {
            return Expect("selection", args[0] + " " + args[1],
                          std::to_string(Wenlex_Get_Pos_Copy1()) + " " + std::to_string(Wenlex_Get_Pos_Copy2()));
        } else if (command == "clipboard-hook" && args.size() == 1 && (args[0] == "on" || args[0] == "off")) {
            const bool on = args[0] == "on";
            // The library's return value is checked as well: 1 is expected once both functions are
            // set, 0 once both are cleared.
            if (Wenlex_Set_Clipboard_Hook(on ? ReadClipboard : nullptr, on ? WriteClipboard : nullptr) != (on ? 1 : 0))
                return Fail("the library did not take the clipboard hook");
        } else if (command == "clipboard" && args.size() == 1) {
            // Decoding goes to a local string first, so bad hex leaves the clipboard as it was.
            std::string text;
            if (args[0] == "none") g_clipboard.reset();
            else if (FromHex(args[0], text)) g_clipboard = text;
            else return Fail("bad hex " + args[0]);
        } else if (command == "expect-clipboard" && args.size() <= 1) {
            // The word "none" stands for no clipboard at all, which differs from a clipboard
            // holding an empty text, expected by giving no argument.
            return Expect("clipboard", args.empty() ? "" : args[0], g_clipboard ? Hex(g_clipboard->c_str()) : "none");
        } else if (command == "expect-beeps" && args.size() == 1) {
            return Expect("beeps", args[0], std::to_string(g_iBeeps));
        } else if (command == "expect-state4" && args.size() == 1) {
            return Expect("key handler state", args[0], std::to_string(Wenlex_Get_State4()));
        } else if (command == "dump" && args.size() == 2) {
            return Dump(args[0], args[1]);
        } else {
            return Fail("bad command: " + line);
        }
        return true;
    }

private:
    void KeyDown(const Key& key)
    {
        // A key already down repeats: the message says it was down before.
        const bool repeat = m_held.count(key.scan) != 0;
        // The repeat flag has to be read before this insertion, or every first press would look
        // like a repeat. Keys are told apart by scan code, so lshift (42) and rshift (54) are held
        // separately though they share a virtual key.
        m_held.insert(key.scan);
        Wenlex_Get_WndProc(kWindow, platform::WM_KEYDOWN, static_cast<platform::WPARAM>(key.vk),
                           platform::MakeKeyLParam(key.scan, false, false, repeat));
    }
    void KeyUp(const Key& key)
    {
        // Releasing a key that is not held is allowed: the erase does nothing and the message is
        // still sent.
        m_held.erase(key.scan);
        Wenlex_Get_WndProc(kWindow, platform::WM_KEYUP, static_cast<platform::WPARAM>(key.vk),
                           platform::MakeKeyLParam(key.scan, true));
    }
    // Writes the chosen buffer as raw bytes, width times height of them, without a header,
    // replacing an existing file.
    bool Dump(const std::string& which, const std::string& path)
    {
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
        if (which == "buf1") {
            data = Wenlex_Get_Buffer1();
            size = static_cast<std::size_t>(Wenlex_Get_Width1()) * Wenlex_Get_Height1();
        } else if (which == "buf2") {
            data = Wenlex_Get_Buffer2();
            size = static_cast<std::size_t>(Wenlex_Get_Width2()) * Wenlex_Get_Height2();
        } else if (which == "buf3") {
            data = Wenlex_Get_Buffer3();
            size = static_cast<std::size_t>(Wenlex_Get_Width3()) * Wenlex_Get_Height3();
        } else if (which == "ime4") {
            data = Wenlex_Get_Buffer_ime4();
            size = static_cast<std::size_t>(Wenlex_Get_Width_ime4()) * Wenlex_Get_Henght_ime4();
        } else {
            return Fail("unknown buffer " + which);
        }
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        // A null buffer leaves an empty file and counts as success. The check after it also covers
        // a file that could not be opened.
        if (data) file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!file) return Fail("cannot write " + path);
        return true;
    }
    // Compares as text, so numbers must be written in plain decimal form: "05" does not match 5.
    bool Expect(const std::string& what, const std::string& expected, const std::string& actual)
    {
        if (expected == actual) return true;
        return Fail(what + ": expected " + (expected.empty() ? "(empty)" : expected) + ", got " +
                    (actual.empty() ? "(empty)" : actual));
    }
    // Returns false in every case so that a command can report and fail in a single return
    // statement.
    bool Fail(const std::string& message)
    {
        m_errors << "line " << m_iLine << ": " << message << '\n';
        return false;
    }

    std::ostream& m_errors;
    int m_iLine = 0;
    // Scan codes of the keys now down, kept from line to line so that a second hold of the same
    // key is sent as a repeat.
    std::set<int> m_held;
};

}  // namespace

int BeepCount() { return g_iBeeps; }
// Has the plain signature a beep hook needs, and is how code outside this file reaches the
// counter.
void CountBeep() { ++g_iBeeps; }

// An empty script succeeds. Held keys start out empty on each call, as the Driver is new.
bool RunScript(std::istream& script, std::ostream& errors)
{
    Driver driver(errors);
    bool ok = true;
    int number = 0;
    for (std::string line; std::getline(script, line);) {
        ++number;
        try {
            // The call stands left of && so that the line still runs after an earlier failure; the
            // other way round, the first failure would skip all later lines.
            ok = driver.Line(number, line) && ok;
        } catch (const std::exception&) {
            errors << "line " << number << ": bad number in: " << line << '\n';
            ok = false;
        }
    }
    return ok;
}

}  // namespace wenlexdrive
