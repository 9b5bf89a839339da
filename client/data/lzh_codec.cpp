// The -lh5- decoder and the span-row encoder. The encoder is in lzh_encoder.cpp.
#include "client/data/lzh_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Bytes that a match reaching back before the start of the output copies: the window of the
// classic archivers starts filled with blanks, and streams may rely on it.
constexpr std::uint8_t kWindowFill = 0x20;

// Table entries: (length << 16 | symbol) for a code that fits the direct table (length 0 for the
// single-code form, which reads no bits), or kTreeEntry | node for the root of a tree of longer codes.
constexpr std::uint32_t kTreeEntry = 0x80000000u;

// Builds a canonical decoding table from code lengths. Codes of up to tableBits bits fill the direct
// table; longer ones hang below it in a binary tree of nodes numbered from nchar. Hostile lengths are
// survived: codes that do not fit into the 16-bit code space are dropped, and table entries that no
// code reaches decode as symbol 0 consuming tableBits bits.
void MakeTable(int nchar, const std::uint8_t* bitlen, int tableBits, std::uint32_t* table,
               std::uint16_t* left, std::uint16_t* right)
{
    const std::uint32_t tableSize = 1u << tableBits;
    std::fill(table, table + tableSize, static_cast<std::uint32_t>(tableBits) << 16);

    std::uint32_t count[17] = {};
    for (int i = 0; i < nchar; ++i) count[bitlen[i]]++;
    std::uint32_t start[18] = {};
    for (int len = 1; len <= 16; ++len) start[len + 1] = start[len] + (count[len] << (16 - len));

    const int jutBits = 16 - tableBits;
    int avail = nchar;
    const int nodeLimit = 2 * nchar - 1;
    for (int ch = 0; ch < nchar; ++ch) {
        const int len = bitlen[ch];
        if (len == 0) continue;
        const std::uint32_t code = start[len];          // left-aligned in 16 bits
        const std::uint32_t span = 1u << (16 - len);
        if (code + span > 0x10000u) continue;           // over-subscribed: no room for this code
        start[len] = code + span;
        if (len <= tableBits) {
            const std::uint32_t first = code >> jutBits;
            const std::uint32_t n = span >> jutBits;
            const std::uint32_t entry = static_cast<std::uint32_t>(len) << 16 | static_cast<std::uint32_t>(ch);
            std::fill(table + first, table + first + n, entry);
            continue;
        }
        // Walk or grow the tree below the table entry, one code bit per level; the last link is the leaf.
        std::uint32_t* slot = &table[code >> jutBits];
        if ((*slot & kTreeEntry) == 0) {                // not a tree root yet
            if (avail >= nodeLimit) continue;
            left[avail] = right[avail] = 0;
            *slot = kTreeEntry | static_cast<std::uint32_t>(avail++);
        }
        const int levels = len - tableBits;
        std::uint32_t node = *slot & 0xFFFF;
        std::uint16_t* link = nullptr;
        for (int level = 0; level < levels; ++level) {
            link = ((code >> (jutBits - 1 - level)) & 1) ? &right[node] : &left[node];
            if (level + 1 == levels) break;
            if (*link < nchar) {                        // an empty link: make a node
                if (avail >= nodeLimit) {
                    link = nullptr;
                    break;
                }
                left[avail] = right[avail] = 0;
                *link = static_cast<std::uint16_t>(avail++);
            }
            node = *link;
        }
        if (link) *link = static_cast<std::uint16_t>(ch);
    }
}

std::uint64_t BigEndian64(std::uint64_t v)
{
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(v);
    return v;
}

}  // namespace

struct CLzhCodec::DecodeState {
    const std::uint8_t* src;
    std::size_t srcLen;
    std::size_t srcPos;
    std::uint64_t bits;          // unread bits, most significant first
    int bitCount;                // valid bits in `bits`
    std::uint32_t blockSize;     // codes left in the current block

    void Refill()
    {
        if (bitCount > 56) return;
        if (srcPos + 8 <= srcLen) {
            std::uint64_t v;
            std::memcpy(&v, src + srcPos, sizeof v);
            v = BigEndian64(v);
            bits |= v >> bitCount;
            const int bytes = (63 - bitCount) >> 3;
            srcPos += static_cast<std::size_t>(bytes);
            bitCount += bytes * 8;
            return;
        }
        while (bitCount <= 56) {
            const std::uint64_t byte = srcPos < srcLen ? src[srcPos] : 0;   // zeros past the end
            if (srcPos < srcLen) ++srcPos;
            bits |= byte << (56 - bitCount);
            bitCount += 8;
        }
    }
    // n <= 32; the buffer must hold n bits (Refill first).
    std::uint32_t Peek(int n) const { return n == 0 ? 0 : static_cast<std::uint32_t>(bits >> (64 - n)); }
    void Skip(int n)
    {
        bits <<= n;
        bitCount -= n;
    }
    std::uint32_t Get(int n)
    {
        Refill();
        const std::uint32_t v = Peek(n);
        Skip(n);
        return v;
    }
};

CLzhCodec::CLzhCodec()
{
    std::memset(m_aCLen, 0, sizeof m_aCLen);
    std::memset(m_aPtLen, 0, sizeof m_aPtLen);
    std::memset(m_aCTable, 0, sizeof m_aCTable);
    std::memset(m_aPtTable, 0, sizeof m_aPtTable);
    std::memset(m_aLeft, 0, sizeof m_aLeft);
    std::memset(m_aRight, 0, sizeof m_aRight);
}

CLzhCodec::~CLzhCodec() = default;

// One symbol through a direct table and, for longer codes, the tree below it (nodes from `symbols`).
// Inlined into the decoding loop: it runs once or twice per output code.
[[gnu::always_inline]] inline unsigned CLzhCodec::DecodeSymbol(DecodeState& s, const std::uint32_t* table, int tableBits, unsigned symbols)
{
    s.Refill();
    const std::uint32_t e = table[s.Peek(tableBits)];
    if ((e & kTreeEntry) == 0) {
        s.Skip(static_cast<int>(e >> 16));
        return e & 0xFFFF;
    }
    s.Skip(tableBits);
    unsigned c = e & 0xFFFF;
    while (c >= symbols) {
        c = (s.bits >> 63) ? m_aRight[c] : m_aLeft[c];
        s.Skip(1);
    }
    return c;
}

// Symbol of the pt tables (code lengths while a block header is read, positions afterwards).
[[gnu::always_inline]] inline unsigned CLzhCodec::DecodeP(DecodeState& s)
{
    return DecodeSymbol(s, m_aPtTable, kPtTableBits, m_uPtSymbols);
}

[[gnu::always_inline]] inline unsigned CLzhCodec::DecodeC(DecodeState& s)
{
    return DecodeSymbol(s, m_aCTable, kCTableBits, kNC);
}

void CLzhCodec::ReadPtLen(DecodeState& s, int nn, int nbit, int iSpecial)
{
    m_uPtSymbols = static_cast<unsigned>(nn);
    int n = static_cast<int>(s.Get(nbit));
    if (n == 0) {
        // One code for every position: no bits are read per symbol.
        const int c = std::min(static_cast<int>(s.Get(nbit)), nn - 1);
        std::fill(m_aPtLen, m_aPtLen + nn, 0);
        std::fill(m_aPtTable, m_aPtTable + (1 << kPtTableBits), static_cast<std::uint32_t>(c));
        return;
    }
    n = std::min(n, nn);
    int i = 0;
    while (i < n) {
        s.Refill();
        int c = static_cast<int>(s.Peek(3));
        if (c == 7) {
            // 7 continues in unary: each further 1 bit adds one, at most up to the longest code.
            std::uint64_t mask = std::uint64_t{1} << (63 - 3);
            while ((mask & s.bits) && c < kMaxCodeBits) {
                mask >>= 1;
                ++c;
            }
        }
        s.Skip(c < 7 ? 3 : c - 3);
        m_aPtLen[i++] = static_cast<std::uint8_t>(c);
        if (i == iSpecial) {
            int zeros = static_cast<int>(s.Get(2));
            while (--zeros >= 0 && i < nn) m_aPtLen[i++] = 0;
        }
    }
    while (i < nn) m_aPtLen[i++] = 0;
    MakeTable(nn, m_aPtLen, kPtTableBits, m_aPtTable, m_aLeft, m_aRight);
}

void CLzhCodec::ReadCLen(DecodeState& s)
{
    int n = static_cast<int>(s.Get(kCBit));
    if (n == 0) {
        const int c = std::min(static_cast<int>(s.Get(kCBit)), kNC - 1);
        std::fill(m_aCLen, m_aCLen + kNC, 0);
        std::fill(m_aCTable, m_aCTable + (1 << kCTableBits), static_cast<std::uint32_t>(c));
        return;
    }
    n = std::min(n, kNC);
    int i = 0;
    while (i < n) {
        const unsigned c = DecodeP(s);   // the code-length code shares the position tables
        if (c <= 2) {
            int zeros = c == 0 ? 1 : c == 1 ? static_cast<int>(s.Get(4)) + 3 : static_cast<int>(s.Get(kCBit)) + 20;
            while (--zeros >= 0 && i < kNC) m_aCLen[i++] = 0;
        } else {
            m_aCLen[i++] = static_cast<std::uint8_t>(std::min<unsigned>(c - 2, kMaxCodeBits));
        }
    }
    while (i < kNC) m_aCLen[i++] = 0;
    MakeTable(kNC, m_aCLen, kCTableBits, m_aCTable, m_aLeft, m_aRight);
}

void CLzhCodec::ReadBlockHeader(DecodeState& s)
{
    s.blockSize = s.Get(16);
    ReadPtLen(s, kNT, kTBit, 3);
    ReadCLen(s);
    ReadPtLen(s, kNP, kPBit, -1);
}

void CLzhCodec::Decompress(std::uint8_t* dst, const std::uint8_t* src, std::size_t packedLen, std::size_t outLen)
{
    DecodeState s{src, src ? packedLen : 0, 0, 0, 0, 0};
    std::size_t out = 0;
    while (out < outLen) {
        if (s.blockSize == 0) ReadBlockHeader(s);
        s.blockSize--;                                // a block header of 0 codes wraps, as ar002 does
        const unsigned c = DecodeC(s);
        if (c < 256) {
            dst[out++] = static_cast<std::uint8_t>(c);
            continue;
        }
        std::size_t len = c - (256 - kThreshold);
        unsigned p = DecodeP(s);
        std::size_t distance = p;
        if (p > 1) distance = (std::size_t{1} << (p - 1)) + s.Get(static_cast<int>(p) - 1);
        distance += 1;                                // copy from out - distance (mod the window)
        len = std::min(len, outLen - out);
        std::size_t from = out - distance;            // wraps below 0 when reaching before the start
        if (distance > out) {
            const std::size_t before = std::min(len, distance - out);
            std::memset(dst + out, kWindowFill, before);
            out += before;
            len -= before;
            from = 0;
        }
        if (distance == 1) {
            std::memset(dst + out, dst[from], len);   // a run of one byte
            out += len;
        } else if (distance >= len) {
            std::memcpy(dst + out, dst + from, len);
            out += len;
        } else {
            for (std::size_t k = 0; k < len; ++k) dst[out + k] = dst[from + k];
            out += len;
        }
    }
}

std::vector<std::uint8_t> CLzhCodec::Decompress(std::span<const std::uint8_t> src, std::size_t outLen)
{
    std::vector<std::uint8_t> out(outLen);
    Decompress(out.data(), src.data(), src.size(), outLen);
    return out;
}

namespace {

// Calls run(x, n) for every run of visible (non-key) pixels of one row, left to right.
template <typename Run>
void ForEachVisibleRun(const std::uint16_t* line, int width, Run run)
{
    int x = 0;
    while (x < width) {
        if (line[x] == CLzhCodec::kKeyColour) {
            ++x;
            continue;
        }
        int end = x;
        while (end < width && line[end] != CLzhCodec::kKeyColour) ++end;
        run(x, end - x);
        x = end;
    }
}

}  // namespace

std::size_t CLzhCodec::EncodeTransparentSpans(std::vector<std::uint8_t>& out, const std::uint16_t* pixels,
                                              int width, int rows)
{
    if (width <= 0 || width > kMaxSpanRowWidth || rows <= 0) return 0;
    const std::size_t before = out.size();
    auto put16 = [&out](std::size_t at, unsigned v) {
        out[at] = static_cast<std::uint8_t>(v & 0xFF);
        out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    };
    for (int row = 0; row < rows; ++row) {
        const std::uint16_t* line = pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        const std::size_t head = out.size();
        out.resize(head + 4);
        unsigned spans = 0;
        ForEachVisibleRun(line, width, [&](int x, int n) {
            const std::size_t at = out.size();
            out.resize(at + 4 + 2 * static_cast<std::size_t>(n));
            put16(at, static_cast<unsigned>(x));
            put16(at + 2, static_cast<unsigned>(n));
            for (int k = 0; k < n; ++k) put16(at + 4 + 2 * static_cast<std::size_t>(k), line[x + k]);
            ++spans;
        });
        put16(head, static_cast<unsigned>(out.size() - head));
        put16(head + 2, spans);
    }
    return out.size() - before;
}

std::size_t CLzhCodec::EncodeTransparentSpanRow(std::uint16_t* out, std::size_t capacity, const std::uint16_t* pixels,
                                                int width)
{
    constexpr std::size_t kRowHeaderWords = 2;
    constexpr std::size_t kSpanHeaderWords = 2;
    if (width <= 0 || width > kMaxSpanRowWidth || capacity < kRowHeaderWords) return 0;
    std::size_t used = kRowHeaderWords;
    std::uint16_t spans = 0;
    bool fits = true;
    ForEachVisibleRun(pixels, width, [&](int x, int n) {
        const std::size_t words = kSpanHeaderWords + static_cast<std::size_t>(n);
        if (!fits || capacity - used < words) {
            fits = false;
            return;
        }
        out[used] = static_cast<std::uint16_t>(x);
        out[used + 1] = static_cast<std::uint16_t>(n);
        std::copy(pixels + x, pixels + x + n, out + used + kSpanHeaderWords);
        used += words;
        ++spans;
    });
    if (!fits) return 0;
    out[0] = static_cast<std::uint16_t>(2 * used);
    out[1] = spans;
    return used;
}
