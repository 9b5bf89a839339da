/*
 * Turns a script line into the bytes and checks of a message body in two passes. SplitWords cuts
 * the line at blanks but leaves quotes and escapes in the words, and ParseBodyPattern then reads
 * those words as fields, so they have to reach it unaltered. Texts are resolved by Unquote,
 * numbers go through ParseNumber and AppendBigEndian, and a login field goes through ParseLogin
 * into its own part of the pattern. After a failure the output may be partly filled.
 */
#include "tools/testpeer/lib/body_pattern.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "client/net/body_writer.h"

namespace {

// Gives 0 to 15, or -1 for another character, so callers test for a negative result before they
// combine digits.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Removes quotes and resolves escapes.
bool Unquote(const std::string& in, std::string& out, std::string& error)
{
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        // A quote is dropped wherever it stands, without a look for its partner: SplitWords
        // already refuses a line that ends inside quotes.
        if (c == '"') continue;
        if (c != '\\') {
            out += c;
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the input has none.
        if (++i >= in.size()) {
            error = "escape at the end of \"" + in + "\"";
            return false;
        }
        switch (in[i]) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'x': {
            // The bounds are tested before a digit is read, so a short \x4 at the end yields -1
            // and the error. \x41 gives 4 * 16 + 1 = 65, the letter A.
            const int high = i + 1 < in.size() ? HexDigit(in[i + 1]) : -1;
            const int low = i + 2 < in.size() ? HexDigit(in[i + 2]) : -1;
            if (high < 0 || low < 0) {
                error = "\\x needs two hexadecimal digits in \"" + in + "\"";
                return false;
            }
            out += static_cast<char>(high * 16 + low);
            // Moves to the second digit; the loop's own step then passes it.
            i += 2;
            break;
        }
        default:
            error = std::string("unknown escape \\") + in[i];
            return false;
        }
    }
    return true;
}

// Takes an optional minus, an optional 0x and digits up to the end of the text; both limits are
// inclusive. out is written before the range check, so it counts only when the result is true. For
// -0x80 the sign and prefix are stripped, 80 is read in base 16 as 128, and the result is -128.
bool ParseNumber(const std::string& text, long long low, long long high, long long& out)
{
    std::string_view s = text;
    bool negative = false;
    if (!s.empty() && s[0] == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    int base = 10;
    // A bare 0x keeps base 10, so parsing stops at the x and the text is refused.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    unsigned long long value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    // from_chars stops without an error at the first foreign character, hence the test that it
    // reached the end. The upper limit keeps the cast and the negation below within long long.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() ||
        value > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
        return false;
    out = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
    return out >= low && out <= high;
}

// Writes the low bytes of value, highest first. A negative number arrives in two's complement: -2
// in two bytes gives FF FE.
void AppendBigEndian(std::vector<std::uint8_t>& out, unsigned long long value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Cuts value at each colon, then unquotes the parts. As the cut comes first, quotes do not protect
// a colon; inside a part it is written \x3A.
bool ParseLogin(LoginKind kind, const std::string& value, LoginPattern& out, std::string& error)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = value.find(':', start);
        std::string part;
        // With no colon left the computed length is huge, and substr clips it to the end of value.
        if (!Unquote(value.substr(start, colon - start), part, error)) return false;
        parts.push_back(part);
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    if (parts.size() < 2 || parts.size() > (kind == LoginKind::Login ? 3u : 2u)) {
        error = "a login field is login:ID:PASSWORD[:NEWNAME] or game-login:ID:PASSWORD";
        return false;
    }
    out.kind = kind;
    out.id = parts[0];
    out.password = parts[1];
    // An empty third part still sets newName, so a trailing colon means an empty new name, not a
    // missing one.
    if (parts.size() == 3) out.newName = parts[2];
    return true;
}

}  // namespace

bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error)
{
    words.clear();
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        word += c;
        // The escaped character is taken along unexamined, so \" neither opens nor closes a quoted
        // stretch. A backslash that ends the line is simply kept in the word.
        if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
        } else if (c == '"') {
            quoted = !quoted;
        }
    }
    if (quoted) {
        error = "unterminated quote";
        return false;
    }
    if (inWord) words.push_back(word);
    return true;
}

// Appends the bytes of each field in script order. When first lies past the last word, the result
// is an empty pattern.
bool ParseBodyPattern(const std::vector<std::string>& words, std::size_t first, bool forExpect, BodyPattern& out,
                   std::string& error)
{
    out = BodyPattern{};
    for (std::size_t w = first; w < words.size(); ++w) {
        const std::string& field = words[w];
        if (field == "...") {
            if (!forExpect || w + 1 != words.size()) {
                error = "\"...\" may only end the body of an expect";
                return false;
            }
            out.anyRest = true;
            continue;
        }
        // The first colon parts kind from value, so a text may itself hold colons.
        const std::size_t colon = field.find(':');
        if (colon == std::string::npos) {
            error = "field \"" + field + "\" is not kind:value";
            return false;
        }
        const std::string kind = field.substr(0, colon);
        const std::string value = field.substr(colon + 1);
        long long number = 0;
        // Parses and appends in one step. -1 as i8 and 255 as u8 both become FF, so the kinds of
        // one width differ just in the range they accept.
        const auto numberField = [&](long long low, long long high, int bytes) {
            if (!ParseNumber(value, low, high, number)) {
                error = "\"" + value + "\" is not a number for " + kind;
                return false;
            }
            AppendBigEndian(out.bytes, static_cast<unsigned long long>(number), bytes);
            return true;
        };
        std::string text;
        if (kind == "u8") {
            if (!numberField(0, 0xFF, 1)) return false;
        } else if (kind == "u16") {
            if (!numberField(0, 0xFFFF, 2)) return false;
        } else if (kind == "u32") {
            if (!numberField(0, 0xFFFFFFFFll, 4)) return false;
        } else if (kind == "i8") {
            if (!numberField(-0x80, 0x7F, 1)) return false;
        } else if (kind == "i16") {
            if (!numberField(-0x8000, 0x7FFF, 2)) return false;
        } else if (kind == "i32") {
            if (!numberField(-0x80000000ll, 0x7FFFFFFF, 4)) return false;
        } else if (kind == "hex") {
            if (value.size() % 2 != 0) {
                error = "hex:" + value + " has an odd number of digits";
                return false;
            }
            for (std::size_t i = 0; i < value.size(); i += 2) {
                const int high = HexDigit(value[i]), low = HexDigit(value[i + 1]);
                if (high < 0 || low < 0) {
                    error = "hex:" + value + " holds a character that is not a hexadecimal digit";
                    return false;
                }
                out.bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
            }
        } else if (kind == "zeros") {
            if (!ParseNumber(value, 0, 0xFFFF, number)) {
                error = "zeros:" + value + " is not a count";
                return false;
            }
            out.bytes.insert(out.bytes.end(), static_cast<std::size_t>(number), 0);
        } else if (kind == "text") {
            if (!Unquote(value, text, error)) return false;
            out.bytes.insert(out.bytes.end(), text.begin(), text.end());
        } else if ((kind.rfind("text", 0) == 0 && kind.size() > 4) || (kind.rfind("blanks", 0) == 0 && kind.size() > 6)) {
            const bool blanks = kind[0] == 'b';
            long long size = 0;
            // Whatever follows the prefix has to be a size from 1 to 65535: text12 leaves 12,
            // while textual leaves ual and is refused.
            if (!ParseNumber(kind.substr(blanks ? 6 : 4), 1, 0xFFFF, size)) {
                error = "\"" + kind + "\" needs a field size, as in text12";
                return false;
            }
            if (!Unquote(value, text, error)) return false;
            std::vector<std::uint8_t> fieldBytes(static_cast<std::size_t>(size));
            CBodyWriter writer(fieldBytes.data(), fieldBytes.size());
            writer.PutText(text, fieldBytes.size(), blanks ? ' ' : '\0');
            out.bytes.insert(out.bytes.end(), fieldBytes.begin(), fieldBytes.end());
        } else if (kind == "login" || kind == "game-login") {
            // The pattern keeps a login apart from bytes, without a position, so it can stand for
            // the start of the body alone.
            if (!forExpect || w != first) {
                error = "a login field may only begin the body of an expect";
                return false;
            }
            LoginPattern login;
            if (!ParseLogin(kind == "login" ? LoginKind::Login : LoginKind::GameLogin, value, login, error)) return false;
            out.login = login;
        } else {
            error = "unknown field kind \"" + kind + "\"";
            return false;
        }
    }
    return true;
}
