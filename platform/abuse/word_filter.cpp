/*
 * Reads an encoded word list, decodes it and searches texts for its words. Load keeps the raw
 * bytes, Decode turns them into plain text, and Init splits that into folded words indexed by
 * first byte, so the three run in this order. Check folds its text the same way and finds nothing
 * until Init has filled the list.
 */
#include "platform/abuse/word_filter.h"

#include <fstream>
#include <iterator>

#include "platform/abuse/dictionary_format.h"

namespace abuse {
namespace {

// A top-bit byte at the very end has no partner and counts as single, so a step of two cannot pass
// the end.
bool StartsTwoByte(std::string_view text, std::size_t i)
{
    return (static_cast<std::uint8_t>(text[i]) & 0x80) && i + 1 < text.size();
}

}  // namespace

std::string Fold(std::string_view text)
{
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (StartsTwoByte(out, i)) {
            // The second byte can lie between 'A' and 'Z' and must stay as it is.
            ++i;
        } else if (out[i] >= 'A' && out[i] <= 'Z') {
            out[i] = static_cast<char>(out[i] - 'A' + 'a');
        }
    }
    return out;
}

bool WordFilter::Load(const char* path)
{
    *this = WordFilter();
    if (!path) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0 || static_cast<std::uint64_t>(size) > kHeaderSize + kMaxPayload) return false;
    file.seekg(0);
    m_file.resize(static_cast<std::size_t>(size));
    if (size > 0 && !file.read(reinterpret_cast<char*>(m_file.data()), size)) {
        m_file.clear();
        return false;
    }
    return true;
}

bool WordFilter::Decode()
{
    m_decoded = DecodeDictionary(m_file.data(), m_file.size(), m_plain);
    return m_decoded;
}

bool WordFilter::Init()
{
    m_words.clear();
    for (auto& bucket : m_byFirst) bucket.clear();
    if (!m_decoded) return false;
    std::size_t start = 0;
    // With "ab\n" the second round starts at 3, the size, finds an empty word and skips it; start
    // then becomes 4 and the loop ends.
    while (start <= m_plain.size()) {
        std::size_t end = m_plain.find('\n', start);
        if (end == std::string::npos) end = m_plain.size();
        std::string_view word(m_plain.data() + start, end - start);
        if (!word.empty() && word.back() == '\r') word.remove_suffix(1);
        if (!word.empty()) {
            // The index is the place the word takes on the next line, so it must be read before
            // the push.
            m_byFirst[static_cast<std::uint8_t>(Fold(word)[0])].push_back(static_cast<std::uint32_t>(m_words.size()));
            m_words.push_back(Fold(word));
        }
        start = end + 1;
    }
    return true;
}

bool WordFilter::Check(std::string_view text) const
{
    if (m_words.empty()) return false;
    const std::string folded = Fold(text);
    for (std::size_t i = 0; i < folded.size(); i += StartsTwoByte(folded, i) ? 2 : 1) {
        for (const std::uint32_t index : m_byFirst[static_cast<std::uint8_t>(folded[i])]) {
            const std::string& word = m_words[index];
            if (folded.compare(i, word.size(), word) == 0) return true;
        }
    }
    return false;
}

}  // namespace abuse
