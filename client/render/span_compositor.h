// The frame model of the renderer: every line of the frame is a list of non-overlapping spans ordered by
// x that together cover the whole width, each with a depth (larger is nearer) and the object that drew it
// (an ink span holds a text row's ink over another span: two of each, see SpanNode).
// Drawing inserts runs into these lists; composition (CGraphicsManager) walks them once per frame, and the
// same lists answer which object lies under a point until the next frame begins.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

class CDrawObject;

enum SpanKind : std::uint8_t {
    kSpanPixels = 1,    // source pixels
    kSpanSolid = 2,     // one colour
    kSpanShaded = 4,    // averaged 50/50 with m_wShadeColor
    kSpanOverlay = 8,   // an overlay source laid over the span
    kSpanInk = 16,      // a text row's ink over the span (m_qwInk)
};

// One span of a line. Nodes come from the compositor's pool and are never freed singly.
//
// An ink span holds up to 64 columns of a text row over what lay beneath it: a column whose bit is set
// shows m_wInkColor drawn by m_pInkOwner at m_wInkDepth (never farther than m_wDepth), any other column
// the span's own pixels, colour, owner and depth. The shaded and overlay bits apply to both. It stands
// for the run and gap spans the row would otherwise cut the span into, with the same pixels and owners.
struct SpanNode {
    const std::uint16_t* m_pPixels;    // pixel span: the source pixel for m_wStart
    const std::uint16_t* m_pOverlay;   // overlay span: the overlay pixel for m_wStart
    SpanNode* m_pNext;                 // next span of the line; null after the last
    CDrawObject* m_pOwner;             // null for the background and anonymous drawing
    std::uint64_t m_qwInk;             // ink span: bit 63 is column m_wStart, bit 62 the next; none past m_wEnd
    CDrawObject* m_pInkOwner;          // ink span: the owner of its inked columns
    std::uint16_t m_wStart;            // first x covered
    std::uint16_t m_wEnd;              // x after the span
    std::uint8_t m_byKind;             // SpanKind bits: 1, 2, 5, 6, 9, 10, 13, 14 occur, each also with 16
    std::uint8_t m_byLevel;            // level of a shaded or overlay span
    std::uint16_t m_wColor;            // colour of a solid span
    std::uint16_t m_wShadeColor;       // colour a blended or shaded span is averaged with
    std::uint16_t m_wDepth;            // larger is nearer
    std::uint16_t m_wInkColor;         // ink span: the colour of its inked columns
    std::uint16_t m_wInkDepth;         // ink span: the depth of its inked columns
};

class CSpanCompositor {
public:
    static constexpr int kMaxLines = 1024;
    static constexpr int kMaxWidth = 65535;          // span ends are 16-bit
    static constexpr int kNodesPerBlock = 1024;
    static constexpr int kNodeLimit = 1024 * kNodesPerBlock;   // nodes one frame may use
    // Each line takes its nodes from chunks of its own, so that walking a line reads few cache lines.
    static constexpr int kNodesPerChunk = 32;
    static constexpr std::size_t kCacheLine = 64;

    // Depths the screens draw at.
    static constexpr std::uint16_t kDepthBackground = 0;
    static constexpr std::uint16_t kDepthScreen = 10000;
    static constexpr std::uint16_t kDepthWidget = 65534;
    static constexpr std::uint16_t kDepthTop = 65535;   // the cursor and opaque translucent drawing

    // width up to kMaxWidth, height up to kMaxLines. An empty frame is begun.
    CSpanCompositor(int width, int height);
    ~CSpanCompositor();
    CSpanCompositor(const CSpanCompositor&) = delete;
    CSpanCompositor& operator=(const CSpanCompositor&) = delete;

    // Starts a frame: each line is one solid span of the background's low byte at depth 0, no owner.
    void BeginFrame(int background);

    // Runs at a depth. A run is clipped to the clip rectangle and the frame; the source moves by the
    // pixels cut off on the left. At equal depth the later run wins. When the pool runs dry, the rest of
    // the run is dropped and the lists stay whole.
    void InsertPixels(int x, int line, int length, const std::uint16_t* pixels, std::uint16_t depth,
                      CDrawObject* owner);
    void InsertPixelsBlended(int x, int line, int length, const std::uint16_t* pixels, std::uint16_t colour,
                             std::uint16_t depth, CDrawObject* owner);
    void InsertSolid(int x, int line, int length, std::uint16_t colour, std::uint16_t depth, CDrawObject* owner);
    // One solid run per stretch of set bits of a row, from left to right: bit 31 is column x, bit 30
    // column x + 1 and so on. The same as InsertSolid for each run in turn.
    void InsertSolidBits(int x, int line, std::uint32_t bits, std::uint16_t colour, std::uint16_t depth,
                         CDrawObject* owner);
    // The same for a row of count columns held in 64-bit words: bit 63 of words[0] is column x, bit 0 of
    // words[0] column x + 63, bit 63 of words[1] column x + 64 and so on.
    void InsertSolidRow(int x, int line, const std::uint64_t* words, int count, std::uint16_t colour,
                        std::uint16_t depth, CDrawObject* owner);
    // The same row as InsertSolidRow, with the same pixels and owners, but the runs of a row over a
    // plain pixel or solid span go in as ink spans of up to 64 columns, a run filling its 64 columns as
    // a solid span: a text row takes a node per 64 columns rather than two per run. Over any other span
    // the runs go in one by one. A window of columns that cannot get its nodes from the pool is dropped.
    void InsertInkRow(int x, int line, const std::uint64_t* words, int count, std::uint16_t colour,
                      std::uint16_t depth, CDrawObject* owner);
    // Change what is already there inside the run, whatever its depth: shaded (averaged with the colour)
    // or overlaid by the source. Neither changes owners.
    void ShadeSpans(int x, int line, int length, std::uint16_t colour, int level, CDrawObject* owner);
    void OverlaySpans(int x, int line, int length, const std::uint16_t* source, int level, CDrawObject* owner);

    // Owner of the span under (x, y) in the frame last built (of the ink where an ink span's column is
    // inked); null outside the frame.
    CDrawObject* ObjectAtPoint(int x, int y) const;

    int Width() const { return m_iWidth; }
    int Height() const { return m_iHeight; }
    int NodeCount() const { return m_iNodeCount; }
    const SpanNode* LineHead(int line) const { return m_apLineHead[static_cast<std::size_t>(line)]; }
    // Asks for the line's nodes to be brought into the cache ahead of a walk over the line.
    void PrefetchLine(int line) const
    {
        if (line < 0 || line >= m_iHeight || !m_apLineHead[static_cast<std::size_t>(line)]) return;
        int c = m_aiLineFirstChunk[static_cast<std::size_t>(line)];
        for (; c >= 0; c = m_aiChunkNext[static_cast<std::size_t>(c)]) {
            const char* const bytes = reinterpret_cast<const char*>(ChunkNodes(c));
            for (std::size_t b = 0; b < kNodesPerChunk * sizeof(SpanNode); b += kCacheLine) {
                __builtin_prefetch(bytes + b);
            }
        }
    }

    // Clip rectangle: left and top inclusive, right and bottom exclusive. Screens set it directly around
    // scrolled areas and restore the full frame afterwards.
    int m_iClipLeft = 0;
    int m_iClipRight = 0;
    int m_iClipTop = 0;
    int m_iClipBottom = 0;

private:
    struct ClippedRun {
        int start;      // first x drawn
        int end;        // x after the last drawn
        int skipped;    // source pixels cut off on the left
    };
    // The clip rectangle's columns inside the frame, [left, right); false when the line lies outside
    // the rectangle or the frame, or holds no spans.
    bool ClipLine(int line, long long& left, long long& right) const;
    bool ClipRun(int x, int line, int length, ClippedRun& run) const;
    void InsertRun(int x, int line, int length, const SpanNode& proto);
    // Turns an ink span into the plain spans it stands for, in place; false (the span then stands for
    // the rest) when the pool runs dry on the way.
    bool SplitInk(std::size_t line, SpanNode* node);
    void InsertSolidRuns(std::size_t line, int x, const int* bounds, int runs, long long left, long long right,
                         const SpanNode& proto);
    template <typename Apply>
    void ChangeRun(int x, int line, int length, Apply apply);
    // The node of the line that contains x, searched from the line's cache when x is at or right of it.
    SpanNode* FindNode(int line, int x) const;
    // True when n (at most kNodesPerChunk) more nodes can be handed out to the line this frame, the memory
    // for them allocated.
    bool ReserveNodes(std::size_t line, int n)
    {
        if (m_iNodeCount + n > kNodeLimit) return false;
        return m_apLineChunkEnd[line] - m_apLineFree[line] >= n || m_iChunkNodesUsed < m_iNodeCapacity ||
               GrowPool();
    }
    // Allocates one more block of nodes; false when that fails.
    bool GrowPool();
    // The next node for the line, which ReserveNodes has made sure exists.
    SpanNode* TakeNode(std::size_t line)
    {
        ++m_iNodeCount;
        if (m_apLineFree[line] == m_apLineChunkEnd[line]) TakeChunk(line);
        return m_apLineFree[line]++;
    }
    // Gives the line the next unused chunk of the pool.
    void TakeChunk(std::size_t line, std::size_t prefetchBytes = kNodesPerChunk * sizeof(SpanNode))
    {
        const auto index = static_cast<unsigned>(m_iChunkNodesUsed);
        const int number = m_iChunkNodesUsed / kNodesPerChunk;
        SpanNode* const chunk = ChunkNodes(number);
        m_iChunkNodesUsed += kNodesPerChunk;
        const int last = m_aiLineLastChunk[line];
        if (last >= 0) {
            m_aiChunkNext[static_cast<std::size_t>(last)] = number;
        } else {
            m_aiLineFirstChunk[line] = number;
        }
        m_aiChunkNext[static_cast<std::size_t>(number)] = -1;
        m_aiLineLastChunk[line] = number;
        m_apLineFree[line] = chunk;
        m_apLineChunkEnd[line] = chunk + kNodesPerChunk;
        // Chunks are handed out in order and were last written a frame ago, long out of the cache: ask
        // for the next one now so that the line which gets it does not wait for it.
        const unsigned next = index + kNodesPerChunk;
        if (next % kNodesPerBlock != 0 && next < static_cast<unsigned>(m_iNodeCapacity)) {
            const char* const bytes = reinterpret_cast<const char*>(chunk + kNodesPerChunk);
            for (std::size_t b = 0; b < prefetchBytes; b += kCacheLine) {
                __builtin_prefetch(bytes + b, 1);
            }
        }
    }

    SpanNode* ChunkNodes(int number) const
    {
        const auto index = static_cast<unsigned>(number * kNodesPerChunk);
        return &m_apNodeBlock[index / kNodesPerBlock][index % kNodesPerBlock];
    }
    SpanNode* NewSpanNode(std::size_t line) { return ReserveNodes(line, 1) ? TakeNode(line) : nullptr; }
    SpanNode* SplitAt(std::size_t line, SpanNode* node, int x);

    // Chunks only partly used by their line cost at most a chunk per line beyond the node limit.
    static constexpr int kNodeBlocks = (kNodeLimit + kMaxLines * kNodesPerChunk) / kNodesPerBlock;
    static_assert(kNodesPerBlock % kNodesPerChunk == 0, "chunks never straddle two blocks");
    std::array<std::unique_ptr<SpanNode[]>, kNodeBlocks> m_apNodeBlock;
    std::array<SpanNode*, kMaxLines> m_apLineHead{};
    int m_iWidth;
    int m_iHeight;
    int m_iNodeCount = 0;        // nodes handed out this frame, held to kNodeLimit
    int m_iChunkNodesUsed = 0;   // nodes of the chunks handed out this frame
    int m_iNodeCapacity = 0;     // nodes of the blocks allocated so far (blocks are taken in order)
    // Per line: the next free node of its current chunk and the end of that chunk.
    std::array<SpanNode*, kMaxLines> m_apLineFree{};
    std::array<SpanNode*, kMaxLines> m_apLineChunkEnd{};
    // The chunks of each line in the order it took them: its first and last chunk, and for each chunk
    // the line's next one (-1 after the last), so that a line's nodes can be fetched ahead of a walk.
    static constexpr int kChunks = kNodeBlocks * kNodesPerBlock / kNodesPerChunk;
    std::array<int, kMaxLines> m_aiLineFirstChunk{};
    std::array<int, kMaxLines> m_aiLineLastChunk{};
    std::unique_ptr<int[]> m_aiChunkNext = std::make_unique<int[]>(kChunks);
    // Per line: the x at which the last change of the line ended and the node that starts there, so that
    // drawing from left to right starts its search where the previous run ended.
    std::array<int, kMaxLines> m_aiCacheX{};
    std::array<SpanNode*, kMaxLines> m_apCacheNode{};
};
