// Packs and unpacks memory blocks in the LHA -lh5- method (LZ77 over an 8 KB window, static Huffman
// blocks), without archive headers or CRC: every container stores the packed length itself and knows
// the unpacked length. Also turns rows of 16-bit pixels into the transparent-span form of pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CLzhCodec {
public:
    // Method parameters of -lh5-.
    static constexpr int kDicBit = 13;
    static constexpr int kDicSize = 1 << kDicBit;        // window of 8192 bytes
    static constexpr int kMaxMatch = 256;
    static constexpr int kThreshold = 3;                 // shortest match
    static constexpr int kNC = 255 + kMaxMatch + 2 - kThreshold;   // 510 literal/length codes
    static constexpr int kNP = kDicBit + 1;              // 14 position codes
    static constexpr int kNT = 16 + 3;                   // 19 code-length codes
    static constexpr int kCBit = 9;
    static constexpr int kPBit = 4;
    static constexpr int kTBit = 5;
    static constexpr int kMaxCodeBits = 16;

    // Compress's answer when the output does not fit into the room given.
    static constexpr std::size_t kNoRoom = static_cast<std::size_t>(-1);

    // Span rows: key pixels are transparent and never stored.
    static constexpr std::uint16_t kKeyColour = 0xF81F;
    // Widest row whose record still fits the 16-bit row-bytes field in the worst case: a row of s spans
    // takes 4 + 4s bytes and 2 a visible pixel, most with s = (width + 1) / 2 and one key pixel between
    // spans, 3 x width + 7 bytes for an odd width.
    static constexpr int kMaxSpanRowWidth = (0xFFFF - 7) / 3;

    CLzhCodec();
    ~CLzhCodec();
    CLzhCodec(const CLzhCodec&) = delete;
    CLzhCodec& operator=(const CLzhCodec&) = delete;

    // Packs srcLen bytes into dst, which has room for dstSize bytes. Returns the packed length, or
    // kNoRoom when the stream does not fit (nothing is written past dst + dstSize; dst then holds no
    // usable stream). Incompressible input grows slightly: MaxPackedSize gives room that always fits.
    std::size_t Compress(std::uint8_t* dst, std::size_t dstSize, const std::uint8_t* src, std::size_t srcLen);
    // The same into a buffer that grows as needed.
    std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> src);
    // Room that is always enough for a packed block of srcLen bytes.
    static std::size_t MaxPackedSize(std::size_t srcLen);

    // Unpacks exactly outLen bytes into dst. The packed input is read only up to packedLen bytes;
    // past its end the stream reads as zero bits. Damaged or hostile input decodes to wrong bytes but
    // never makes the decoder read or write outside the two buffers.
    void Decompress(std::uint8_t* dst, const std::uint8_t* src, std::size_t packedLen, std::size_t outLen);
    // The same into a new buffer of outLen bytes.
    std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> src, std::size_t outLen);

    // Appends one span-row record per row of width pixels (rows follow each other width pixels apart)
    // and returns the bytes appended; a width outside 1..kMaxSpanRowWidth appends nothing.
    static std::size_t EncodeTransparentSpans(std::vector<std::uint8_t>& out, const std::uint16_t* pixels,
                                              int width, int rows);
    // Words one span-row record of `width` pixels can take at most (the worst case above).
    static constexpr std::size_t MaxSpanRowWords(int width)
    {
        const std::size_t w = width <= 0 ? 0 : static_cast<std::size_t>(width);
        return 3 + w + (w + 1) / 2;
    }
    // One span-row record of `width` pixels written as 16-bit words into out, which has room for
    // `capacity` words. Returns the words written; 0 when the width is outside 1..kMaxSpanRowWidth or the
    // record does not fit (nothing is written past out + capacity).
    static std::size_t EncodeTransparentSpanRow(std::uint16_t* out, std::size_t capacity, const std::uint16_t* pixels,
                                                int width);

private:
    struct DecodeState;
    void ReadBlockHeader(DecodeState& s);
    void ReadPtLen(DecodeState& s, int nn, int nbit, int iSpecial);
    void ReadCLen(DecodeState& s);
    unsigned DecodeSymbol(DecodeState& s, const std::uint32_t* table, int tableBits, unsigned symbols);
    unsigned DecodeC(DecodeState& s);
    unsigned DecodeP(DecodeState& s);

    // Decoding tables of the current block: direct tables for short codes, trees for longer ones.
    static constexpr int kCTableBits = 12;
    static constexpr int kPtTableBits = 8;
    static constexpr int kNPT = kNT;                     // the larger of NT and NP
    std::uint8_t m_aCLen[kNC];
    std::uint8_t m_aPtLen[kNPT];
    std::uint32_t m_aCTable[1 << kCTableBits];
    std::uint32_t m_aPtTable[1 << kPtTableBits];
    std::uint16_t m_aLeft[2 * kNC - 1];
    std::uint16_t m_aRight[2 * kNC - 1];
    unsigned m_uPtSymbols = kNT;                         // symbols of the pt table now built
};
