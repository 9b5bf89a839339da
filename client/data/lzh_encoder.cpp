// The -lh5- encoder of CLzhCodec, after the published ar002 method: the longest match in the window
// is found through a dictionary tree (a Patricia tree over the window's strings, reached through a
// hash of parent node and next byte), with one step of lazy evaluation; codes are collected in a
// 16 KB block buffer and each full buffer is sent as one block of static Huffman codes.
#include <algorithm>
#include <cstring>
#include <memory>

#include "client/data/lzh_codec.h"

namespace {

constexpr int kDicSize = CLzhCodec::kDicSize;
constexpr int kMaxMatch = CLzhCodec::kMaxMatch;
constexpr int kThreshold = CLzhCodec::kThreshold;
constexpr int kNC = CLzhCodec::kNC;
constexpr int kNP = CLzhCodec::kNP;
constexpr int kNT = CLzhCodec::kNT;
constexpr int kNPT = kNT;
constexpr int kCharBit = 8;
constexpr int kUCharMax = 255;

constexpr int kNil = 0;                       // node 0 is never used: it is the list sentinel
constexpr int kPercFlag = 0x8000;             // a node's position still has to percolate up
// Largest index Hash can give: root 8192 + 255, byte 255 shifted left by 4 (4080) and the offset
// 16384 add up to 28911. m_next is sized by it, so a change to Hash must be matched here.
constexpr int kMaxHashVal = 3 * kDicSize + (kDicSize / 512 + 1) * kUCharMax;
constexpr std::size_t kBlockBufferSize = 16 * 1024;
// A flag byte is followed by up to 8 codes of 3 bytes. A group opened at 16359, the last position
// allowed, ends exactly at 16384.
constexpr std::size_t kBlockBufferSlack = 3 * kCharBit;   // a block is sent when less room is left

// Bits go out most significant first; a full output turns into an error instead of an overrun.
class BitWriter {
public:
    BitWriter(std::uint8_t* dst, std::size_t size) : m_dst(dst), m_size(size) {}

    // Appends the low n bits of x. At most 7 bits wait between calls; older bits stay in m_acc
    // above m_count and are dropped by the cast to a byte. Put(3, 5) then Put(6, 1) queue 101
    // 000001: 0xA0 goes out and a single 1 bit waits.
    void Put(int n, unsigned x)
    {
        if (n == 0) return;
        m_acc = (m_acc << n) | (x & ((1u << n) - 1));
        m_count += n;
        while (m_count >= 8) {
            m_count -= 8;
            Byte(static_cast<std::uint8_t>(m_acc >> m_count));
        }
    }
    // The 7 zero bits after the last block: they push out a partly filled last byte.
    void Finish() { Put(kCharBit - 1, 0); }
    bool Overflow() const { return m_overflow; }
    std::size_t Length() const { return m_pos; }

private:
    void Byte(std::uint8_t b)
    {
        // m_pos stays at m_size after the first refusal, so later bytes are refused too and
        // encoding simply runs on to its end. Overflow is therefore asked once, after Finish.
        if (m_pos >= m_size) {
            m_overflow = true;
            return;
        }
        m_dst[m_pos++] = b;
    }
    std::uint8_t* m_dst;
    std::size_t m_size;
    std::size_t m_pos = 0;
    std::uint64_t m_acc = 0;
    int m_count = 0;
    bool m_overflow = false;
};

// Huffman code construction: frequencies to code lengths limited to 16 bits, then canonical codes.
class HuffmanBuilder {
public:
    // Returns the root: below n when only one symbol (or none) occurs, in which case lengths are all 0.
    int MakeTree(int nparm, std::uint16_t* freqparm, std::uint8_t* lenparm, std::uint16_t* codeparm)
    {
        // freqparm needs 2 * nparm - 1 entries, because the joined nodes are numbered from nparm
        // up and keep their sums there. The root's entry ends up as the total of all frequencies,
        // which SendBlock uses as the block's code count.
        m_n = nparm;
        m_freq = freqparm;
        m_len = lenparm;
        int avail = m_n;
        m_heapSize = 0;
        // With no symbol in use the heap stays empty, and this entry makes the returned root 0.
        m_heap[1] = 0;
        for (int i = 0; i < m_n; ++i) {
            m_len[i] = 0;
            if (m_freq[i]) m_heap[++m_heapSize] = static_cast<std::int16_t>(i);
        }
        if (m_heapSize < 2) {
            codeparm[m_heap[1]] = 0;
            return m_heap[1];
        }
        for (int i = m_heapSize / 2; i >= 1; --i) DownHeap(i);
        // codeparm serves first as a list of the symbols in the order they leave the heap, rarest
        // first. MakeLen hands out lengths from that list, longest first, and only then does
        // MakeCode overwrite it with the codes.
        std::uint16_t* sortptr = codeparm;
        int k = 0;
        do {
            const int i = m_heap[1];
            if (i < m_n) *sortptr++ = static_cast<std::uint16_t>(i);
            // The first node is removed, but the second is replaced in place by the joined node,
            // so the heap shrinks by one a round. Frequencies 1, 1, 2 for A, B, C join A with B,
            // then C with that pair: lengths 2, 2, 1.
            m_heap[1] = m_heap[m_heapSize--];
            DownHeap(1);
            const int j = m_heap[1];
            if (j < m_n) *sortptr++ = static_cast<std::uint16_t>(j);
            k = avail++;
            m_freq[k] = static_cast<std::uint16_t>(m_freq[i] + m_freq[j]);
            m_heap[1] = static_cast<std::int16_t>(k);
            DownHeap(1);
            m_left[k] = static_cast<std::uint16_t>(i);
            m_right[k] = static_cast<std::uint16_t>(j);
        } while (m_heapSize > 1);
        m_sortptr = codeparm;
        MakeLen(k);
        MakeCode(nparm, lenparm, codeparm);
        return k;
    }

private:
    void CountLen(int i, int depth)
    {
        if (i < m_n) {
            m_lenCount[std::min(depth, 16)]++;
        } else {
            CountLen(m_left[i], depth + 1);
            CountLen(m_right[i], depth + 1);
        }
    }

    void MakeLen(int root)
    {
        std::fill(std::begin(m_lenCount), std::end(m_lenCount), 0);
        CountLen(root, 0);
        // Sum of the code space in units of a 16-bit code: a length of i takes 2^(16 - i), and a
        // complete code takes exactly 65536. Leaves deeper than 16 counted as 16 push the sum
        // above that.
        std::uint32_t cum = 0;
        for (int i = 16; i > 0; --i) cum += static_cast<std::uint32_t>(m_lenCount[i]) << (16 - i);
        // Codes deeper than 16 bits were counted at 16: lengthen shorter codes until the code is full.
        while (cum != (1u << 16)) {
            // One round drops a 16-bit code and turns a code of length i into two of length i + 1.
            // The number of codes stays the same, the split costs no code space, and the sum falls
            // by exactly 1, so the loop meets 65536 precisely.
            m_lenCount[16]--;
            for (int i = 15; i > 0; --i) {
                if (m_lenCount[i] != 0) {
                    m_lenCount[i]--;
                    m_lenCount[i + 1] += 2;
                    break;
                }
            }
            cum--;
        }
        for (int i = 16; i > 0; --i) {
            int k = m_lenCount[i];
            while (--k >= 0) m_len[*m_sortptr++] = static_cast<std::uint8_t>(i);
        }
    }

    // Sinks entry i until neither child is rarer. The heap is 1-based, with the children of i at
    // 2i and 2i + 1, and holds node numbers ordered by m_freq.
    void DownHeap(int i)
    {
        const int k = m_heap[i];
        int j;
        while ((j = 2 * i) <= m_heapSize) {
            if (j < m_heapSize && m_freq[m_heap[j]] > m_freq[m_heap[j + 1]]) j++;
            if (m_freq[k] <= m_freq[m_heap[j]]) break;
            m_heap[i] = m_heap[j];
            i = j;
        }
        m_heap[i] = static_cast<std::int16_t>(k);
    }

    void MakeCode(int n, const std::uint8_t* len, std::uint16_t* code)
    {
        // First code of each length, from the counts MakeLen left in m_lenCount. For lengths 2, 2,
        // 1 the starts are 0 for one bit and (0 + 1) << 1 = 2 for two bits, giving A = 10, B = 11,
        // C = 0. Entry 17 is written by the last step but never used.
        std::uint16_t start[18];
        start[1] = 0;
        for (int i = 1; i <= 16; ++i) start[i + 1] = static_cast<std::uint16_t>((start[i] + m_lenCount[i]) << 1);
        for (int i = 0; i < n; ++i) code[i] = len[i] ? start[len[i]]++ : 0;
    }

    int m_n = 0;
    int m_heapSize = 0;
    std::int16_t m_heap[kNC + 1] = {};
    std::uint16_t* m_freq = nullptr;
    std::uint16_t* m_sortptr = nullptr;
    std::uint8_t* m_len = nullptr;
    int m_lenCount[17] = {};
    std::uint16_t m_left[2 * kNC - 1] = {};
    std::uint16_t m_right[2 * kNC - 1] = {};
};

// Collects literal and match codes and sends them as Huffman-coded blocks.
class BlockCoder {
public:
    explicit BlockCoder(BitWriter& out) : m_out(out), m_buf(kBlockBufferSize) {}

    // c: a literal (< 256) or a match length code (256 + length - 3); p: the match's distance - 1.
    void Output(unsigned c, unsigned p)
    {
        // The mask walks from bit 7 to bit 0 of a flag byte, one bit a code. It starts at 0, so
        // the first call opens a group. Blocks are sent only here, between groups, or from Finish,
        // so a group is never split over two blocks.
        if ((m_outputMask >>= 1) == 0) {
            m_outputMask = 1u << (kCharBit - 1);
            if (m_outputPos >= kBlockBufferSize - kBlockBufferSlack) {
                SendBlock();
                m_outputPos = 0;
            }
            m_cpos = m_outputPos++;
            m_buf[m_cpos] = 0;
        }
        // Only the low 8 bits are kept: a length code runs from 256 to 509, and its flag bit tells
        // SendBlock to add the 256 back.
        m_buf[m_outputPos++] = static_cast<std::uint8_t>(c);
        m_cFreq[c]++;
        if (c >= (1u << kCharBit)) {
            m_buf[m_cpos] = static_cast<std::uint8_t>(m_buf[m_cpos] | m_outputMask);
            m_buf[m_outputPos++] = static_cast<std::uint8_t>(p >> kCharBit);
            m_buf[m_outputPos++] = static_cast<std::uint8_t>(p);
            // The position code is the number of significant bits in p: 0 for p = 0, 3 for p = 5,
            // and 13 for the largest p, 8191.
            unsigned bits = 0;
            while (p) {
                p >>= 1;
                bits++;
            }
            m_pFreq[bits]++;
        }
    }

    // To be called once, after the last Output. A block goes out even when nothing was collected,
    // so empty input gives a block with a code count of 0.
    void Finish()
    {
        SendBlock();
        m_out.Finish();
    }

private:
    void SendBlock()
    {
        // m_ptLen and m_ptCode serve two codes in turn. The code-length code must be built and
        // used up by WriteCLen before the position code is built over it, and EncodeP needs the
        // latter for the rest of the block.
        int root = m_huffman.MakeTree(kNC, m_cFreq, m_cLen, m_cCode);
        const unsigned size = m_cFreq[root];
        m_out.Put(16, size);
        if (root >= kNC) {
            CountTFreq();
            root = m_huffman.MakeTree(kNT, m_tFreq, m_ptLen, m_ptCode);
            if (root >= kNT) {
                WritePtLen(kNT, CLzhCodec::kTBit, 3);
            } else {
                m_out.Put(CLzhCodec::kTBit, 0);
                // A lone symbol is named here and then costs no bits in WriteCLen. This happens
                // when, for example, literals 0 to 255 are equally frequent and nothing else
                // occurs: all lengths are 8, so only symbol 10 is needed.
                m_out.Put(CLzhCodec::kTBit, static_cast<unsigned>(root));
            }
            WriteCLen();
        } else {
            // One literal/length code only: an empty code-length code and the single code.
            m_out.Put(CLzhCodec::kTBit, 0);
            m_out.Put(CLzhCodec::kTBit, 0);
            m_out.Put(CLzhCodec::kCBit, 0);
            m_out.Put(CLzhCodec::kCBit, static_cast<unsigned>(root));
        }
        root = m_huffman.MakeTree(kNP, m_pFreq, m_ptLen, m_ptCode);
        if (root >= kNP) {
            WritePtLen(kNP, CLzhCodec::kPBit, -1);
        } else {
            // With no match in the block the root is 0 and both fields are 0. With one position
            // code in use, the code itself takes no bits, but EncodeP still sends the extra bits.
            m_out.Put(CLzhCodec::kPBit, 0);
            m_out.Put(CLzhCodec::kPBit, static_cast<unsigned>(root));
        }
        std::size_t pos = 0;
        unsigned flags = 0;
        for (unsigned i = 0; i < size; ++i) {
            if (i % kCharBit == 0) {
                flags = m_buf[pos++];
            } else {
                // Bits shifted above bit 7 are left in place, since only bit 7 is tested.
                flags <<= 1;
            }
            if (flags & (1u << (kCharBit - 1))) {
                EncodeC(m_buf[pos++] + (1u << kCharBit));
                unsigned k = static_cast<unsigned>(m_buf[pos++]) << kCharBit;
                k += m_buf[pos++];
                EncodeP(k);
            } else {
                EncodeC(m_buf[pos++]);
            }
        }
        // The sums above the symbols need no clearing: MakeTree writes them before it reads them.
        std::fill(m_cFreq, m_cFreq + kNC, 0);
        std::fill(m_pFreq, m_pFreq + kNP, 0);
    }

    // Code lengths of the literal/length set up to the last one in use.
    int UsedCLenCount() const
    {
        int n = kNC;
        while (n > 0 && m_cLen[n - 1] == 0) n--;
        return n;
    }

    // The literal/length code lengths as code-length symbols, each with its extra bits: 0 = one zero
    // length, 1 = 3 to 18 zeros (4 bits), 2 = 20 or more zeros (9 bits), k + 2 = length k.
    template <class Emit>
    void ForEachCLenSymbol(Emit emit) const
    {
        // Trailing zero lengths are cut off, so a run of zeros found below always ends at a used
        // symbol.
        const int n = UsedCLenCount();
        int i = 0;
        while (i < n) {
            const int k = m_cLen[i++];
            if (k != 0) {
                emit(k + 2, 0, 0u);
                continue;
            }
            int count = 1;
            while (i < n && m_cLen[i] == 0) {
                i++;
                count++;
            }
            if (count <= 2) {
                for (int z = 0; z < count; ++z) emit(0, 0, 0u);
            } else if (count <= 18) {
                emit(1, 4, static_cast<unsigned>(count - 3));
            } else if (count == 19) {
                // A run of 19 falls between the two run symbols, so it is sent as one zero plus a
                // run of 18. A run of 100 becomes symbol 2 with 80 in its extra bits.
                emit(0, 0, 0u);
                emit(1, 4, 15u);
            } else {
                emit(2, CLzhCodec::kCBit, static_cast<unsigned>(count - 20));
            }
        }
    }

    void CountTFreq()
    {
        std::fill(m_tFreq, m_tFreq + kNT, 0);
        // Counting and WriteCLen share one walk, so a symbol written later has been counted and
        // has a code.
        ForEachCLenSymbol([this](int symbol, int, unsigned) { m_tFreq[symbol]++; });
    }

    void WritePtLen(int n, int nbit, int iSpecial)
    {
        while (n > 0 && m_ptLen[n - 1] == 0) n--;
        m_out.Put(nbit, static_cast<unsigned>(n));
        int i = 0;
        while (i < n) {
            const int k = m_ptLen[i++];
            if (k <= 6) {
                m_out.Put(3, static_cast<unsigned>(k));
            } else {
                // Lengths of 7 and more are k - 4 ones and a closing zero: 7 gives 1110 and 8
                // gives 11110. The three leading ones set them apart from the 3-bit values 0 to 6.
                m_out.Put(k - 3, (1u << (k - 3)) - 2);
            }
            // After the third length of the code-length code, a 2-bit field tells how many of
            // symbols 3 to 5 are skipped as zero. If only three lengths are in use, i moves on to
            // 6 and the loop ends. The position code passes -1 and never gets here.
            if (i == iSpecial) {
                while (i < 6 && m_ptLen[i] == 0) i++;
                m_out.Put(2, static_cast<unsigned>((i - 3) & 3));
            }
        }
    }

    void WriteCLen()
    {
        m_out.Put(CLzhCodec::kCBit, static_cast<unsigned>(UsedCLenCount()));
        ForEachCLenSymbol([this](int symbol, int extraBits, unsigned extra) {
            m_out.Put(m_ptLen[symbol], m_ptCode[symbol]);
            m_out.Put(extraBits, extra);
        });
    }

    void EncodeC(unsigned c) { m_out.Put(m_cLen[c], m_cCode[c]); }

    void EncodeP(unsigned p)
    {
        // The leading one bit of p is implied by c, so only the c - 1 bits below it follow. For p
        // = 5, c is 3 and the extra bits are 01. The test for c > 1 keeps the shift and the bit
        // count in range for p = 0 and 1.
        unsigned c = 0;
        for (unsigned q = p; q; q >>= 1) c++;
        m_out.Put(m_ptLen[c], m_ptCode[c]);
        if (c > 1) m_out.Put(static_cast<int>(c) - 1, p & (0xFFFFu >> (17 - c)));
    }

    BitWriter& m_out;
    HuffmanBuilder m_huffman;
    std::vector<std::uint8_t> m_buf;
    std::size_t m_outputPos = 0;
    std::size_t m_cpos = 0;
    unsigned m_outputMask = 0;
    std::uint16_t m_cFreq[2 * kNC - 1] = {};
    std::uint16_t m_pFreq[2 * kNP - 1] = {};
    std::uint16_t m_tFreq[2 * kNT - 1] = {};
    std::uint8_t m_cLen[kNC] = {};
    std::uint16_t m_cCode[kNC] = {};
    std::uint8_t m_ptLen[kNPT] = {};
    std::uint16_t m_ptCode[kNPT] = {};
};

// The sliding dictionary: text buffer of two windows plus the longest match, and the tree over it.
// Leaves are text positions (kDicSize .. 2 kDicSize - 1), roots are kDicSize + first byte, internal
// nodes are numbered 1 .. kDicSize - 1.
class Dictionary {
public:
    // m_next holds both the links between nodes and, from 2 * kDicSize up, the heads of the hash
    // lists. As m_prev of a first node is its head's index, unlinking needs no special case.
    Dictionary(const std::uint8_t* src, std::size_t srcLen)
        : m_src(src),
          m_srcLen(srcLen),
          m_text(2 * kDicSize + kMaxMatch, 0),
          m_level(kDicSize + kUCharMax + 1, 0),
          m_childCount(kDicSize + kUCharMax + 1, 0),
          m_position(kDicSize + kUCharMax + 1, 0),
          m_parent(2 * kDicSize, 0),
          m_prev(2 * kDicSize, 0),
          m_next(kMaxHashVal + 1, 0)
    {
        for (int i = kDicSize; i <= kDicSize + kUCharMax; ++i) {
            m_level[i] = 1;
            m_position[i] = kNil;
        }
        for (int i = kDicSize; i < kDicSize * 2; ++i) m_parent[i] = kNil;
        m_avail = 1;
        // Unused internal nodes form a free list through m_next, starting at m_avail. The 8191
        // nodes suffice: an internal node has at least two children, and there are at most 8192
        // leaves.
        for (int i = 1; i < kDicSize - 1; ++i) m_next[i] = i + 1;
        m_next[kDicSize - 1] = kNil;
        for (int i = kDicSize * 2; i <= kMaxHashVal; ++i) m_next[i] = kNil;
    }

    void Encode(BlockCoder& coder)
    {
        // Input starts in the upper half of the buffer. The zeros of the lower half are never put
        // into the tree, so no match can point at them.
        m_remainder = Read(&m_text[kDicSize], kDicSize + kMaxMatch);
        m_matchLen = 0;
        m_pos = kDicSize;
        InsertNode();
        // The comparison can run past the end of the input into zeros or older bytes, so the
        // length is cut to what remains, here and after later searches.
        if (m_matchLen > m_remainder) m_matchLen = m_remainder;
        while (m_remainder > 0) {
            int lastMatchLen = m_matchLen;
            const int lastMatchPos = m_matchPos;
            GetNextMatch();
            if (m_matchLen > m_remainder) m_matchLen = m_remainder;
            // The match found at the previous byte is weighed against the one starting a byte
            // later. If the later one is longer, or the earlier is under 3 bytes, only the byte
            // just passed goes out as a literal and the new match is weighed next.
            if (m_matchLen > lastMatchLen || lastMatchLen < kThreshold) {
                coder.Output(m_text[m_pos - 1], 0);
            } else {
                // m_pos is already one past the match start, hence the 2 in distance - 1. The mask
                // corrects a window slide in between: a match at 16383 with its source at 16380
                // leaves m_pos at 8192, and -8190 & 8191 is 2, for a distance of 3. The bytes left
                // in the match are then stepped through so that they enter the tree too.
                coder.Output(static_cast<unsigned>(lastMatchLen + (kUCharMax + 1 - kThreshold)),
                             static_cast<unsigned>((m_pos - lastMatchPos - 2) & (kDicSize - 1)));
                while (--lastMatchLen > 0) GetNextMatch();
                if (m_matchLen > m_remainder) m_matchLen = m_remainder;
            }
        }
    }

private:
    int Read(std::uint8_t* to, std::size_t n)
    {
        const std::size_t take = std::min(n, m_srcLen - m_srcPos);
        if (take) std::memcpy(to, m_src + m_srcPos, take);
        m_srcPos += take;
        return static_cast<int>(take);
    }

    static int Hash(int p, int c) { return p + (c << (CLzhCodec::kDicBit - 9)) + kDicSize * 2; }

    int Child(int q, int c)
    {
        // Comparing parents alone is enough: for one parent, different bytes give different lists,
        // so an entry with parent q is the child for c. Node 0 ends the lists and is given parent
        // q first, so a failed search stops there and returns kNil.
        int r = m_next[Hash(q, c)];
        m_parent[kNil] = q;   // sentinel
        while (m_parent[r] != q) r = m_next[r];
        return r;
    }

    void MakeChild(int q, int c, int r)
    {
        const int h = Hash(q, c);
        const int t = m_next[h];
        m_next[h] = r;
        m_next[r] = t;
        m_prev[t] = r;
        m_prev[r] = h;
        m_parent[r] = q;
        m_childCount[q]++;
    }

    // Puts a new internal node where the strings of old and m_pos part. It takes old's place in
    // the same list, as the byte leading to it is unchanged, and old's links must be read before
    // MakeChild relinks old. With "abcd" in the tree and "abcx" arriving, the node has level 3 and
    // children for d and x.
    void Split(int old)
    {
        const int node = m_avail;
        m_avail = m_next[node];
        m_childCount[node] = 0;
        int t = m_prev[old];
        m_prev[node] = t;
        m_next[t] = node;
        t = m_next[old];
        m_next[node] = t;
        m_prev[t] = node;
        m_parent[node] = m_parent[old];
        m_level[node] = m_matchLen;
        m_position[node] = m_pos;
        MakeChild(node, m_text[m_matchPos + m_matchLen], old);
        MakeChild(node, m_text[m_pos + m_matchLen], m_pos);
    }

    void InsertNode()
    {
        int q;
        int r;
        if (m_matchLen >= 4) {
            m_matchLen--;
            // The string here shares all but the first byte of the last match with the one at
            // m_matchPos + 1, so the search starts at that leaf instead of the root. The OR turns
            // a position lowered by kDicSize back into a leaf number. A leaf displaced by a
            // full-length match has no parent, and its m_next leads to its successor.
            r = (m_matchPos + 1) | kDicSize;
            while ((q = m_parent[r]) == kNil) r = m_next[r];
            // Climbs to the deepest node shorter than the known match, with r as the child below
            // it. Roots have level 1 and m_matchLen is at least 3 here, so the climb ends at a
            // root at the latest.
            while (m_level[q] >= m_matchLen) {
                r = q;
                q = m_parent[q];
            }
            int t = q;
            // Passes the new position up only as far as flags are set, clearing them, and flags
            // the first unflagged internal node. Ancestors are thus refreshed now and then instead
            // of at each insertion.
            while (m_position[t] & kPercFlag) {
                m_position[t] = m_pos;
                t = m_parent[t];
            }
            if (t < kDicSize) m_position[t] = m_pos | kPercFlag;
        } else {
            q = m_text[m_pos] + kDicSize;
            const int c = m_text[m_pos + 1];
            if ((r = Child(q, c)) == kNil) {
                MakeChild(q, c, m_pos);
                m_matchLen = 1;
                return;
            }
            m_matchLen = 2;
        }
        for (;;) {
            int j;
            if (r >= kDicSize) {
                j = kMaxMatch;
                m_matchPos = r;
            } else {
                j = m_level[r];
                m_matchPos = m_position[r] & ~kPercFlag;
            }
            // Numbers at or above m_pos date from before the last slide, and their text now lies
            // kDicSize lower. At m_pos 9000, leaf 15000 is read at 6808.
            if (m_matchPos >= m_pos) m_matchPos -= kDicSize;
            const std::uint8_t* t1 = &m_text[m_pos + m_matchLen];
            const std::uint8_t* t2 = &m_text[m_matchPos + m_matchLen];
            while (m_matchLen < j) {
                if (*t1 != *t2) {
                    Split(r);
                    return;
                }
                m_matchLen++;
                t1++;
                t2++;
            }
            if (m_matchLen >= kMaxMatch) break;
            // The whole string of this node matched, so it now points to the newest occurrence,
            // and any pending flag is cleared with it.
            m_position[r] = m_pos;
            q = r;
            if ((r = Child(q, *t1)) == kNil) {
                MakeChild(q, *t1, m_pos);
                return;
            }
            m_matchLen++;
        }
        // A full-length match: the new leaf takes the old one's place, which now links to it.
        int t = m_prev[r];
        m_prev[m_pos] = t;
        m_next[t] = m_pos;
        t = m_next[r];
        m_next[m_pos] = t;
        m_prev[t] = m_pos;
        m_parent[m_pos] = q;
        // r is a leaf here, as internal levels stay below 256. Having no parent marks it as out of
        // the tree, so DeleteNode later returns at once; the child count of q is unchanged.
        m_parent[r] = kNil;
        m_next[r] = m_pos;
    }

    void DeleteNode()
    {
        // The leaf numbered m_pos still stands for the string one window back and must go before
        // its number is used again.
        if (m_parent[m_pos] == kNil) return;
        int r = m_prev[m_pos];
        int s = m_next[m_pos];
        m_next[r] = s;
        m_prev[s] = r;
        r = m_parent[m_pos];
        m_parent[m_pos] = kNil;
        // An internal node left with a single child is dissolved below; roots stay even when
        // empty.
        if (r >= kDicSize || --m_childCount[r] > 1) return;
        int t = m_position[r] & ~kPercFlag;
        if (t >= m_pos) t -= kDicSize;
        s = t;
        int q = m_parent[r];
        int u;
        // Before r disappears, its position is passed up as in InsertNode, taking the newer of it
        // and the one held at each step. Both are first lowered to buffer positions so that they
        // compare by age.
        while ((u = m_position[q]) & kPercFlag) {
            u &= ~kPercFlag;
            if (u >= m_pos) u -= kDicSize;
            if (u > s) s = u;
            m_position[q] = s | kDicSize;
            q = m_parent[q];
        }
        if (q < kDicSize) {
            if (u >= m_pos) u -= kDicSize;
            if (u > s) s = u;
            m_position[q] = s | kDicSize | kPercFlag;
        }
        // The text at r's own position tells which byte leads to the remaining child. That child
        // leaves its list and takes r's place in r's list, and r returns to the free list only
        // after its links have been read.
        s = Child(r, m_text[t + m_level[r]]);
        t = m_prev[s];
        u = m_next[s];
        m_next[t] = u;
        m_prev[u] = t;
        t = m_prev[r];
        m_next[t] = s;
        m_prev[s] = t;
        t = m_next[r];
        m_prev[t] = s;
        m_next[s] = t;
        m_parent[s] = m_parent[r];
        m_parent[r] = kNil;
        m_next[r] = m_avail;
        m_avail = r;
    }

    void GetNextMatch()
    {
        m_remainder--;
        if (++m_pos == kDicSize * 2) {
            // Slides the upper window and its lookahead down and refills behind them. Nodes keep
            // their numbers, which is why positions at or above m_pos are lowered by kDicSize
            // wherever text is read.
            std::memmove(&m_text[0], &m_text[kDicSize], kDicSize + kMaxMatch);
            m_remainder += Read(&m_text[kDicSize + kMaxMatch], kDicSize);
            m_pos = kDicSize;
        }
        DeleteNode();
        InsertNode();
    }

    const std::uint8_t* m_src;
    std::size_t m_srcLen;
    std::size_t m_srcPos = 0;
    std::vector<std::uint8_t> m_text;
    std::vector<int> m_level;
    std::vector<int> m_childCount;
    std::vector<int> m_position;
    std::vector<int> m_parent;
    std::vector<int> m_prev;
    std::vector<int> m_next;
    int m_pos = 0;
    int m_matchPos = 0;
    int m_avail = 1;
    int m_remainder = 0;
    int m_matchLen = 0;
};

}  // namespace

std::size_t CLzhCodec::Compress(std::uint8_t* dst, std::size_t dstSize, const std::uint8_t* src, std::size_t srcLen)
{
    // A null dst counts as no room, so the result is kNoRoom; a null src counts as empty input.
    BitWriter out(dst, dst ? dstSize : 0);
    auto coder = std::make_unique<BlockCoder>(out);
    auto dictionary = std::make_unique<Dictionary>(src, src ? srcLen : 0);
    dictionary->Encode(*coder);
    coder->Finish();
    return out.Overflow() ? kNoRoom : out.Length();
}

std::vector<std::uint8_t> CLzhCodec::Compress(std::span<const std::uint8_t> src)
{
    std::vector<std::uint8_t> out(MaxPackedSize(src.size()));
    const std::size_t n = Compress(out.data(), out.size(), src.data(), src.size());
    // An empty vector means failure only, since even empty input packs to 7 bytes.
    out.resize(n == kNoRoom ? 0 : n);
    return out;
}

std::size_t CLzhCodec::MaxPackedSize(std::size_t srcLen)
{
    // No code is longer than 16 bits and every code stands for at least one byte; every block of
    // at least 8 KB of codes adds a header of under 2 KB.
    constexpr std::size_t kBlockHeaderBound = 2048;
    // A match can take 16 + 16 + 12 = 44 bits but covers at least 3 bytes, for which 48 are
    // allowed. For 8192 bytes the result is 16384 + 2 * 2048 + 16 = 20496.
    return 2 * srcLen + (srcLen / (kDicSize) + 1) * kBlockHeaderBound + 16;
}
