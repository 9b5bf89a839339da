/*
 * Turns the notice script into tables and hands its notices out on a timer. Load clears the object
 * and passes the file's bytes to Parse, which finds each call by name and lets ReadArgs split its
 * arguments into the shared m_aszArgs, so one call's values must be used before the next call is
 * read. NextWaitNotice and NextPlayNotice give NextNotice their own counters and tables, so the
 * two kinds cycle independently. Parse itself clears nothing: called again on its own, it adds
 * notices after those already held.
 */
#include "client/data/mini_notice.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

#include "client/base/local_file.h"
#include "client/base/text_field.h"

CMiniNotice g_MiniNotice;

namespace {

constexpr const char* kNoticeFile = "MiniNotice.txt";
constexpr std::string_view kDelayCall = "DELAY(";
constexpr std::string_view kOrderCall = "ORDER(";
constexpr std::string_view kColorCall = "COLOR(";
constexpr std::string_view kNoticeCall = "NOTICE(";
constexpr int kWaitKind = 0;
constexpr int kPlayKind = 1;

// A number with leading blanks skipped, an optional sign and digits; saturates at the int range.
int Number(const char* text)
{
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    long long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*text))) {
        // The cap is one above INT_MAX so that -2147483648 can still be reached, and it keeps
        // value * 10 from overflowing however many digits follow.
        value = std::min<long long>(value * 10 + (*text++ - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The characters between the first two double quotes of an argument (to its end without a second).
std::string_view QuotedText(const char* arg)
{
    const std::string_view s(arg);
    const std::size_t open = s.find('"');
    if (open == std::string_view::npos) return {};
    const std::size_t close = s.find('"', open + 1);
    // For "Hi" with its quotes, open is 0 and close is 3, so two characters are taken from index
    // 1.
    return s.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
}

}  // namespace

CMiniNotice::CMiniNotice() { Clear(); }

void CMiniNotice::Clear()
{
    // A zero delay keeps NextNotice silent until Parse has read a DELAY call.
    m_iDelay = 0;
    m_iOrder = 0;
    std::memset(m_awColor, 0, sizeof m_awColor);
    m_nWaitCount = 0;
    std::memset(m_abyWaitColor, 0, sizeof m_abyWaitColor);
    std::memset(m_aszWaitText, 0, sizeof m_aszWaitText);
    m_nPlayCount = 0;
    std::memset(m_abyPlayColor, 0, sizeof m_abyPlayColor);
    std::memset(m_aszPlayText, 0, sizeof m_aszPlayText);
    std::memset(m_aszArgs, 0, sizeof m_aszArgs);
    m_nWaitTicks = 0;
    m_nPlayTicks = 0;
    m_nWaitNext = 0;
    m_nPlayNext = 0;
}

void CMiniNotice::Load()
{
    // Clearing first means that a failed read leaves no notices from an earlier load.
    Clear();
    const auto bytes = ReadLocalFile(kNoticeFile, kMaxFileBytes);
    if (!bytes || bytes->empty()) return;
    Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

int CMiniNotice::ReadArgs(std::string_view text, std::size_t at)
{
    // Zeroing the whole table supplies the terminators, since at most kArgBytes - 1 bytes are
    // copied into an argument.
    std::memset(m_aszArgs, 0, sizeof m_aszArgs);
    int count = 0;
    bool any = false;          // anything between the parentheses at all
    bool inQuote = false;
    std::size_t length = 0;    // bytes in the current argument
    for (std::size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        // A parenthesis or comma inside quotes belongs to the text. A call that is not closed runs
        // to the end of the script.
        if (!inQuote && c == ')') break;
        any = true;
        if (!inQuote && c == ',') {
            // The count stops at kMaxArgs, where the copy below is skipped, so surplus arguments
            // are scanned but not stored.
            if (count < kMaxArgs) ++count;
            length = 0;
            continue;
        }
        if (c == '"') inQuote = !inQuote;
        // Bytes past an argument's room are dropped, a two-byte character whole.
        const std::size_t width = CharacterWidth(text, i);
        if (count < kMaxArgs && length + width <= kArgBytes - 1) {
            std::memcpy(m_aszArgs[count] + length, text.data() + i, width);
            length += width;
        }
        // The loop adds the last step itself. Skipping the second byte of a two-byte character
        // keeps it from being taken for a quote, comma or parenthesis.
        i += width - 1;
    }
    // An empty pair of parentheses gives 0, but a single blank between them already counts as one
    // argument.
    if (!any) return 0;
    return std::min(count + 1, kMaxArgs);
}

void CMiniNotice::Parse(std::string_view text)
{
    if (text.empty()) return;

    const std::size_t delay = text.find(kDelayCall);
    // DELAY is required: without one that has exactly one argument, nothing else is parsed.
    if (delay == std::string_view::npos || ReadArgs(text, delay + kDelayCall.size()) != 1) return;
    m_iDelay = Number(m_aszArgs[0]);

    const std::size_t order = text.find(kOrderCall);
    if (order != std::string_view::npos) {
        // ORDER may be absent, but a malformed one ends the parse before colours and notices are
        // read.
        if (ReadArgs(text, order + kOrderCall.size()) != 1) return;
        m_iOrder = Number(m_aszArgs[0]);
    }

    for (std::size_t at = text.find(kColorCall); at != std::string_view::npos; at = text.find(kColorCall, at + 1)) {
        // A bad COLOR call also ends the parse. Colours stored before it remain, but no notice is
        // read.
        if (ReadArgs(text, at + kColorCall.size()) != 4) return;
        const int slot = Number(m_aszArgs[0]);
        if (slot < 0 || slot >= kColours) return;
        m_awColor[slot] = MakeColor565(Number(m_aszArgs[1]), Number(m_aszArgs[2]), Number(m_aszArgs[3]));
    }

    for (std::size_t at = text.find(kNoticeCall); at != std::string_view::npos; at = text.find(kNoticeCall, at + 1)) {
        const int args = ReadArgs(text, at + kNoticeCall.size());
        if (args < 3) return;
        const int kind = Number(m_aszArgs[0]);
        int* count = kind == kWaitKind ? &m_nWaitCount : kind == kPlayKind ? &m_nPlayCount : nullptr;
        // An unknown kind or a full table skips just this call, whereas too few arguments above
        // end the parse.
        if (!count || *count >= kMaxNotices) continue;
        std::uint8_t* slots = kind == kWaitKind ? m_abyWaitColor[*count] : m_abyPlayColor[*count];
        char(*texts)[kTextBytes] = kind == kWaitKind ? m_aszWaitText[*count] : m_aszPlayText[*count];
        // After the kind come pairs of colour slot and text: five arguments give (5 - 1) / 2 = 2
        // lines, and a trailing slot without a text is ignored. As ReadArgs returns at most 14, a
        // notice gets at most six lines.
        for (int line = 0; line < (args - 1) / 2 && line < kMaxLines; ++line) {
            slots[line] = static_cast<std::uint8_t>(Number(m_aszArgs[1 + 2 * line]));
            CopyTextField(texts[line], kTextBytes, QuotedText(m_aszArgs[2 + 2 * line]));
        }
        ++*count;
    }
}

std::uint16_t CMiniNotice::SlotColour(std::uint8_t slot) const
{
    // A slot outside the colour table (written in a NOTICE call) has the default colour.
    return slot < kColours ? m_awColor[slot] : kDefaultColour;
}

int CMiniNotice::NextNotice(int& ticks, int& next, int count, const std::uint8_t (*slots)[kMaxLines],
                            const char (*texts)[kMaxLines][kTextBytes], int& lineCount, const char* lines[kMaxLines],
                            std::uint16_t colours[kMaxLines])
{
    // Stopping at INT_MAX avoids signed overflow when no notice falls due for a very long time.
    if (ticks < INT_MAX) ++ticks;
    // A delay of 5 is due on tick 5 * 20 = 100. The product is taken in 64 bits because the script
    // may hold any int.
    if (m_iDelay == 0 || ticks < static_cast<long long>(m_iDelay) * kTicksPerSecond || count == 0) return 0;
    if (next < 0 || next >= count) next = 0;
    int n = 0;
    // The first empty text ends the notice, which works because Clear zeroes the lines that are
    // not filled.
    while (n < kMaxLines && texts[next][n][0] != '\0') {
        lines[n] = texts[next][n];
        colours[n] = SlotColour(slots[next][n]);
        ++n;
    }
    lineCount += n;
    ticks = 0;
    next = next + 1 >= count ? 0 : next + 1;
    return n;
}

int CMiniNotice::NextWaitNotice(int& lineCount, const char* lines[kMaxLines], std::uint16_t colours[kMaxLines])
{
    return NextNotice(m_nWaitTicks, m_nWaitNext, m_nWaitCount, m_abyWaitColor, m_aszWaitText, lineCount, lines, colours);
}

int CMiniNotice::NextPlayNotice(int& lineCount, const char* lines[kMaxLines], std::uint16_t colours[kMaxLines])
{
    return NextNotice(m_nPlayTicks, m_nPlayNext, m_nPlayCount, m_abyPlayColor, m_aszPlayText, lineCount, lines, colours);
}

std::uint16_t CMiniNotice::PlayNoticeColor(std::string_view text) const
{
    for (int i = 0; i < m_nPlayCount; ++i) {
        for (int line = 0; line < kMaxLines && m_aszPlayText[i][line][0] != '\0'; ++line) {
            const char* lineText = m_aszPlayText[i][line];
            // When several lines have the same text, the first one stored decides the colour.
            if (std::string_view(lineText, FieldLength(lineText, kTextBytes)) == text) return SlotColour(m_abyPlayColor[i][line]);
        }
    }
    return kDefaultColour;
}
