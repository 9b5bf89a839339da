#include "client/render/span_compositor.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace {

constexpr int kInkColumns = 64;

// The top n bits of a word (n from 0 to 64).
std::uint64_t TopBits(int n)
{
    return n >= kInkColumns ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> n);
}

// An ink span left without inked columns is its plain span again.
void DropEmptyInk(SpanNode& node)
{
    if (node.m_qwInk == 0) node.m_byKind = static_cast<std::uint8_t>(node.m_byKind & ~kSpanInk);
}

// Moves a node's start to x (not past its end), keeping its sources and ink aligned with its pixels.
[[gnu::always_inline]] inline void MoveStart(SpanNode& node, int x)
{
    const int delta = x - node.m_wStart;
    if (node.m_pPixels) node.m_pPixels += delta;
    if (node.m_pOverlay) node.m_pOverlay += delta;
    if (node.m_byKind & kSpanInk) {
        node.m_qwInk = delta < kInkColumns ? node.m_qwInk << delta : 0;
        DropEmptyInk(node);
    }
    node.m_wStart = static_cast<std::uint16_t>(x);
}

// Ends a node at x (after its start), dropping the ink of the columns it no longer covers.
[[gnu::always_inline]] inline void CutEnd(SpanNode& node, int x)
{
    node.m_wEnd = static_cast<std::uint16_t>(x);
    if (node.m_byKind & kSpanInk) {
        node.m_qwInk &= TopBits(x - node.m_wStart);
        DropEmptyInk(node);
    }
}

// True when a run at this depth replaces the whole node: neither the span nor its ink is nearer.
bool Replaceable(const SpanNode& node, std::uint16_t depth)
{
    return node.m_wDepth <= depth && (!(node.m_byKind & kSpanInk) || node.m_wInkDepth <= depth);
}

// The node takes on what one of its uniform stretches shows: the ink (as a solid span) or the span.
void MakePlain(SpanNode& node, bool inked)
{
    if (inked) {
        node.m_byKind = static_cast<std::uint8_t>((node.m_byKind & (kSpanShaded | kSpanOverlay)) | kSpanSolid);
        node.m_pPixels = nullptr;
        node.m_wColor = node.m_wInkColor;
        node.m_pOwner = node.m_pInkOwner;
        node.m_wDepth = node.m_wInkDepth;
    } else {
        node.m_byKind = static_cast<std::uint8_t>(node.m_byKind & ~kSpanInk);
    }
}

// The columns of a row of bits held in 64-bit words (bit 63 of words[0] is column 0), read 64 at a time
// from any column; columns at or past `limit` read as clear, and no word past the row is read.
class RowBits {
public:
    RowBits(const std::uint64_t* words, int count, int limit)
        : m_pWords(words), m_iWords((count + 63) / 64), m_iLimit(limit)
    {
    }
    // Columns i to i + 63 (i from 0 to below the limit), column i as bit 63.
    std::uint64_t At(int i) const
    {
        const auto w = static_cast<std::size_t>(i / 64);
        const int shift = i % 64;
        std::uint64_t v = m_pWords[w] << shift;
        if (shift != 0 && static_cast<int>(w) + 1 < m_iWords) v |= m_pWords[w + 1] >> (64 - shift);
        return v & TopBits(m_iLimit - i);
    }
    bool Set(int i) const { return i < m_iLimit && (At(i) >> 63) != 0; }
    // The first set (or clear) column from i on, or end when there is none before end.
    int NextSet(int i, int end) const { return Next(i, end, 0); }
    int NextClear(int i, int end) const { return Next(i, end, ~std::uint64_t{0}); }

private:
    int Next(int i, int end, std::uint64_t flip) const
    {
        for (; i < end; i += 64) {
            const std::uint64_t v = (i < m_iLimit ? At(i) : 0) ^ flip;
            if (v) return std::min(i + std::countl_zero(v), end);
        }
        return end;
    }
    const std::uint64_t* m_pWords;
    int m_iWords;
    int m_iLimit;
};

// What a run writes into the span that shows it.
SpanNode Proto(int kind, const std::uint16_t* pixels, std::uint16_t colour, std::uint16_t shade, std::uint16_t depth,
               CDrawObject* owner)
{
    SpanNode proto{};
    proto.m_pPixels = pixels;
    proto.m_pOwner = owner;
    proto.m_byKind = static_cast<std::uint8_t>(kind);
    proto.m_wColor = colour;
    proto.m_wShadeColor = shade;
    proto.m_wDepth = depth;
    return proto;
}


// The window of a text row that goes into one node: columns [i, end) (end == i: none, go on at next),
// their ink (0: one run, a solid span), and the column the next window starts at.
struct InkWindow {
    int end;
    std::uint64_t ink;
    int next;
};

// Cuts a window of up to 64 columns from column i over a plain span that ends at spanEnd (at the clip
// rectangle's edge, where that comes first) or, unclipped, at spanStop; the row's columns end at end.
InkWindow CutInkWindow(const RowBits& bits, int i, int spanEnd, int spanStop, int end)
{
    const int limit = std::min(i + kInkColumns, spanEnd);
    const int runEnd = bits.NextClear(i, spanEnd);   // the end of i's run; i when i is not inked
    int windowEnd = runEnd;   // a run filling the window goes in as a solid span, whole
    std::uint64_t ink = 0;
    if (runEnd < limit) {
        ink = bits.At(i) & TopBits(limit - i);
        const int inkAfter = bits.NextSet(limit, spanEnd);
        if (limit < spanEnd && inkAfter == limit && bits.Set(limit - 1)) {
            // A run across the window's end starts the next window: the window ends before it.
            windowEnd = i + kInkColumns - std::countr_zero(~ink & TopBits(limit - i));
        } else if (limit == spanStop || (inkAfter < spanEnd && inkAfter < limit + kInkColumns)) {
            windowEnd = limit;   // up to the span's end, or up to the next window: no gap span
        } else {
            windowEnd = i + kInkColumns - std::countr_zero(ink);   // after its last inked column
        }
        ink &= TopBits(windowEnd - i);
        // Only columns that show the span before a run across the window's end: that run starts the
        // window instead.
        if (ink == 0) return {i, 0, windowEnd};
        if (windowEnd == runEnd) ink = 0;   // the window is one run: a solid span
    }
    // The next window starts where this one ends when ink follows within its reach (its first columns
    // then show the span), else at the next inked column.
    const int inkNext = bits.NextSet(windowEnd, end);
    const bool near = windowEnd < spanEnd && inkNext < std::min(windowEnd + kInkColumns, spanEnd);
    return {windowEnd, ink, near ? windowEnd : inkNext};
}

}  // namespace

CSpanCompositor::CSpanCompositor(int width, int height)
    : m_iClipRight(std::clamp(width, 1, kMaxWidth)),
      m_iClipBottom(std::clamp(height, 1, kMaxLines)),
      m_iWidth(std::clamp(width, 1, kMaxWidth)),
      m_iHeight(std::clamp(height, 1, kMaxLines))
{
    BeginFrame(0);
}

CSpanCompositor::~CSpanCompositor() = default;

bool CSpanCompositor::GrowPool()
{
    auto& block = m_apNodeBlock[static_cast<std::size_t>(m_iNodeCapacity / kNodesPerBlock)];
    block.reset(new (std::nothrow) SpanNode[kNodesPerBlock]);
    if (!block) return false;
    m_iNodeCapacity += kNodesPerBlock;
    return true;
}

void CSpanCompositor::BeginFrame(int background)
{
    // The first chunk of every line; only an allocation failure in the first frame could stop this, and
    // then the lines stay empty and drawing is dropped.
    while (m_iNodeCapacity < m_iHeight * kNodesPerChunk) {
        if (!GrowPool()) return;
    }
    m_iNodeCount = 0;
    m_iChunkNodesUsed = 0;
    for (int line = 0; line < m_iHeight; ++line) {
        const auto l = static_cast<std::size_t>(line);
        m_aiLineLastChunk[l] = -1;
        // Most lines hold a few spans: only the start of each first chunk is fetched ahead.
        TakeChunk(l, kCacheLine);
        SpanNode* const node = TakeNode(l);
        *node = SpanNode{};
        node->m_wStart = 0;
        node->m_wEnd = static_cast<std::uint16_t>(m_iWidth);
        node->m_byKind = kSpanSolid;
        node->m_wColor = static_cast<std::uint16_t>(background & 0xFF);
        node->m_wDepth = kDepthBackground;
        m_apLineHead[l] = node;
        m_aiCacheX[l] = 0;
        m_apCacheNode[l] = node;
    }
}

inline bool CSpanCompositor::ClipLine(int line, long long& left, long long& right) const
{
    if (line < std::max(m_iClipTop, 0) || line >= std::min(m_iClipBottom, m_iHeight)) return false;
    if (!m_apLineHead[static_cast<std::size_t>(line)]) return false;
    left = std::max(m_iClipLeft, 0);
    right = std::min(m_iClipRight, m_iWidth);
    return true;
}

inline bool CSpanCompositor::ClipRun(int x, int line, int length, ClippedRun& run) const
{
    long long left = 0, right = 0;
    if (length <= 0 || !ClipLine(line, left, right)) return false;
    const long long end = static_cast<long long>(x) + length;
    if (end <= left || x >= right) return false;
    const long long start = std::max<long long>(x, left);
    run.start = static_cast<int>(start);
    run.end = static_cast<int>(std::min(end, right));
    run.skipped = static_cast<int>(start - x);
    return run.start < run.end;
}

inline SpanNode* CSpanCompositor::FindNode(int line, int x) const
{
    const auto l = static_cast<std::size_t>(line);
    SpanNode* node = m_apCacheNode[l] && x >= m_aiCacheX[l] ? m_apCacheNode[l] : m_apLineHead[l];
    while (x >= node->m_wEnd) node = node->m_pNext;
    return node;
}

void CSpanCompositor::InsertRun(int x, int line, int length, const SpanNode& proto)
{
    ClippedRun run{};
    if (!ClipRun(x, line, length, run)) return;
    const std::uint16_t* const source = proto.m_pPixels ? proto.m_pPixels + run.skipped : nullptr;
    const std::uint16_t depth = proto.m_wDepth;
    const auto l = static_cast<std::size_t>(line);

    SpanNode* node = FindNode(line, run.start);
    int pos = run.start;
    for (;;) {
        // Nearer spans stay; the run shows only between them.
        while (node->m_wDepth > depth) {
            if (node->m_wEnd >= run.end) return;
            node = node->m_pNext;
        }
        if (!Replaceable(*node, depth)) {
            // The run goes over the span but under its ink: the span becomes the plain spans it
            // stands for, and the run goes on over those.
            if (!SplitInk(l, node)) return;
            while (pos >= node->m_wEnd) node = node->m_pNext;
            continue;
        }
        SpanNode* const first = node;   // first span the region replaces, at least in part
        SpanNode* last = first;          // last one; spans in between drop out of the list
        while (last->m_wEnd < run.end && Replaceable(*last->m_pNext, depth)) last = last->m_pNext;
        const int regionStart = std::max<int>(pos, first->m_wStart);
        const int regionEnd = std::min<int>(last->m_wEnd, run.end);
        const bool keepHead = regionStart > first->m_wStart;
        const bool keepTail = regionEnd < last->m_wEnd;
        // Check the pool before anything changes, so a dry pool never leaves a line torn.
        if (!ReserveNodes(l, (keepHead ? 1 : 0) + (keepTail && last == first ? 1 : 0))) return;

        SpanNode* after = last->m_pNext;
        if (keepTail) {
            SpanNode* tail = last;
            if (last == first) {   // the copy is taken before the first span is rewritten
                tail = TakeNode(l);
                *tail = *first;
            }
            MoveStart(*tail, regionEnd);
            after = tail;
        }
        SpanNode* region = first;
        if (keepHead) {
            region = TakeNode(l);
            CutEnd(*first, regionStart);
            first->m_pNext = region;
        }
        region->m_pPixels = source ? source + (regionStart - run.start) : nullptr;
        region->m_pOverlay = nullptr;
        region->m_pNext = after;
        region->m_pOwner = proto.m_pOwner;
        region->m_wStart = static_cast<std::uint16_t>(regionStart);
        region->m_wEnd = static_cast<std::uint16_t>(regionEnd);
        region->m_byKind = proto.m_byKind;
        region->m_byLevel = 0;
        region->m_wColor = proto.m_wColor;
        region->m_wShadeColor = proto.m_wShadeColor;
        region->m_wDepth = depth;

        m_aiCacheX[l] = regionEnd;
        m_apCacheNode[l] = after;
        if (regionEnd >= run.end) return;
        node = after;
        pos = regionEnd;
    }
}

SpanNode* CSpanCompositor::SplitAt(std::size_t line, SpanNode* node, int x)
{
    SpanNode* const tail = NewSpanNode(line);
    if (!tail) return nullptr;
    *tail = *node;
    MoveStart(*tail, x);
    CutEnd(*node, x);
    node->m_pNext = tail;
    return tail;
}

bool CSpanCompositor::SplitInk(std::size_t line, SpanNode* node)
{
    // One uniform stretch of columns (all inked or all clear) at a time is split off the front.
    while (node->m_byKind & kSpanInk) {
        const int length = node->m_wEnd - node->m_wStart;
        const bool inked = (node->m_qwInk >> 63) != 0;
        const int stretch = inked ? std::countl_one(node->m_qwInk) : std::countl_zero(node->m_qwInk);
        if (stretch >= length) break;
        if (!SplitAt(line, node, node->m_wStart + stretch)) return false;
        MakePlain(*node, inked);
        node = node->m_pNext;
    }
    if (node->m_byKind & kSpanInk) MakePlain(*node, (node->m_qwInk >> 63) != 0);
    return true;
}

template <typename Apply>
void CSpanCompositor::ChangeRun(int x, int line, int length, Apply apply)
{
    ClippedRun run{};
    if (!ClipRun(x, line, length, run)) return;
    const auto l = static_cast<std::size_t>(line);
    SpanNode* node = FindNode(line, run.start);
    if (node->m_wStart < run.start) {
        node = SplitAt(l, node, run.start);
        if (!node) return;
    }
    for (;;) {
        if (node->m_wEnd > run.end && !SplitAt(l, node, run.end)) return;
        apply(*node, run.skipped + (node->m_wStart - run.start));
        if (node->m_wEnd >= run.end) break;
        node = node->m_pNext;
    }
    m_aiCacheX[l] = run.end;
    m_apCacheNode[l] = node->m_pNext;
}

void CSpanCompositor::InsertPixels(int x, int line, int length, const std::uint16_t* pixels,
                                   std::uint16_t depth, CDrawObject* owner)
{
    InsertRun(x, line, length, Proto(kSpanPixels, pixels, 0, 0, depth, owner));
}

void CSpanCompositor::InsertPixelsBlended(int x, int line, int length, const std::uint16_t* pixels,
                                          std::uint16_t colour, std::uint16_t depth, CDrawObject* owner)
{
    InsertRun(x, line, length, Proto(kSpanPixels | kSpanShaded, pixels, 0, colour, depth, owner));
}

void CSpanCompositor::InsertSolid(int x, int line, int length, std::uint16_t colour, std::uint16_t depth,
                                  CDrawObject* owner)
{
    InsertRun(x, line, length, Proto(kSpanSolid, nullptr, colour, 0, depth, owner));
}

void CSpanCompositor::InsertSolidBits(int x, int line, std::uint32_t bits, std::uint16_t colour,
                                      std::uint16_t depth, CDrawObject* owner)
{
    const std::uint64_t word = static_cast<std::uint64_t>(bits) << 32;
    InsertSolidRow(x, line, &word, 32, colour, depth, owner);
}

void CSpanCompositor::InsertSolidRow(int x, int line, const std::uint64_t* words, int count, std::uint16_t colour,
                                     std::uint16_t depth, CDrawObject* owner)
{
    long long left = 0, right = 0;
    if (count <= 0 || !ClipLine(line, left, right)) return;
    const auto l = static_cast<std::size_t>(line);
    const SpanNode proto = Proto(kSpanSolid, nullptr, colour, 0, depth, owner);

    // The runs, found a batch at a time: runs begin and end where a column differs from the one before
    // it, that is at the set bits of the word against itself moved one column right.
    constexpr int kBatch = 64;
    int bounds[2 * kBatch + 64 + 1];   // a batch is handed on once a word ends with 2 x kBatch or more
    int found = 0;              // run ends found in this batch (starts and ends alternate)
    std::uint64_t before = 0;   // the last column of the previous word, as bit 63
    const int wordCount = (count + 63) / 64;
    for (int w = 0; w <= wordCount; ++w) {
        if (w < wordCount) {
            std::uint64_t bits = words[w];
            if (w == wordCount - 1 && count % 64 != 0) bits &= ~std::uint64_t{0} << (64 - count % 64);
            std::uint64_t edges = bits ^ ((bits >> 1) | before);
            before = bits << 63;
            while (edges) {
                const int p = std::countl_zero(edges);
                edges ^= (std::uint64_t{1} << 63) >> p;
                bounds[found++] = w * 64 + p;
            }
        } else if (found % 2 != 0) {
            bounds[found++] = count;   // a run reaching the last column
        }
        if (found >= 2 * kBatch || w == wordCount) {
            const int runs = found / 2;
            InsertSolidRuns(l, x, bounds, runs, left, right, proto);
            // A run still open at the end of the batch starts the next one.
            if (found % 2 != 0) bounds[0] = bounds[found - 1];
            found %= 2;
        }
    }
}

// Runs of a row from left to right, as (start, end) column pairs relative to x.
void CSpanCompositor::InsertSolidRuns(std::size_t l, int x, const int* bounds, int runs, long long left,
                                      long long right, const SpanNode& proto)
{
    const int line = static_cast<int>(l);
    const std::uint16_t depth = proto.m_wDepth;
    // The common case, a run inside the clip rectangle and inside one span that is not nearer, is cut
    // here; any other run goes through the general insertion. Either way the nodes are the ones, taken
    // in the same order, that inserting run after run gives.
    //
    // A new node is a copy of the span (or of the run's prototype) with a few fields written over it;
    // nothing is read back from a node just written. The line's free nodes are kept in locals, as node
    // stores could otherwise be taken to change them.
    SpanNode* node = nullptr;   // the node holding the last run's end; null when not known
    SpanNode span{};            // what node held when the walk reached it
    int nodeStart = 0;          // node's start now: the span's start, or the end of a run cut from it
    bool cached = true;         // false while the line's cache lags behind the runs cut here
    SpanNode* free = m_apLineFree[l];
    SpanNode* chunkEnd = m_apLineChunkEnd[l];
    int count = m_iNodeCount;
    auto sync = [&] {
        m_apLineFree[l] = free;
        m_iNodeCount = count;
        if (!cached) {
            m_aiCacheX[l] = nodeStart;
            m_apCacheNode[l] = node;
            cached = true;
        }
    };
    for (int r = 0; r < runs; ++r) {
        const long long start = static_cast<long long>(x) + bounds[2 * r];
        const long long stop = static_cast<long long>(x) + bounds[2 * r + 1];
        if (start >= left && stop <= right) {
            const int s = static_cast<int>(start);
            const int e = static_cast<int>(stop);
            if (!node) {
                node = FindNode(line, s);
                span = *node;
                nodeStart = span.m_wStart;
            }
            while (s >= span.m_wEnd) {
                node = span.m_pNext;
                span = *node;
                nodeStart = span.m_wStart;
            }
            // Inside a nearer span the run does not show and changes nothing.
            if (span.m_wDepth > depth && span.m_wEnd >= e) continue;
            if (span.m_wDepth <= depth && !(span.m_byKind & kSpanInk) && span.m_wEnd >= e && count + 2 <= kNodeLimit &&
                (chunkEnd - free >= 2 || m_iChunkNodesUsed < m_iNodeCapacity)) {
                auto take = [&] {
                    if (free == chunkEnd) {
                        m_apLineFree[l] = free;
                        TakeChunk(l);
                        free = m_apLineFree[l];
                        chunkEnd = m_apLineChunkEnd[l];
                    }
                    ++count;
                    return free++;
                };
                SpanNode* after = span.m_pNext;
                if (e < span.m_wEnd) {
                    SpanNode* const tail = take();
                    const int moved = e - span.m_wStart;
                    std::memcpy(static_cast<void*>(tail), &span, sizeof span);
                    if (span.m_pPixels) tail->m_pPixels = span.m_pPixels + moved;
                    if (span.m_pOverlay) tail->m_pOverlay = span.m_pOverlay + moved;
                    tail->m_wStart = static_cast<std::uint16_t>(e);
                    after = tail;
                }
                SpanNode* region = node;
                if (s > nodeStart) {
                    region = take();
                    node->m_wEnd = static_cast<std::uint16_t>(s);
                    node->m_pNext = region;
                }
                std::memcpy(static_cast<void*>(region), &proto, sizeof proto);
                region->m_pNext = after;
                region->m_wStart = static_cast<std::uint16_t>(s);
                region->m_wEnd = static_cast<std::uint16_t>(e);
                if (after == span.m_pNext) {
                    // The run took the span to its end: the walk goes on at the next span.
                    node = nullptr;
                    m_aiCacheX[l] = e;
                    m_apCacheNode[l] = after;
                    cached = true;
                } else {
                    node = after;
                    nodeStart = e;
                    cached = false;
                }
                continue;
            }
        }
        if (stop > left && start < right) {
            sync();
            const long long first = std::max(start, left);
            InsertRun(static_cast<int>(first), line, static_cast<int>(std::min(stop, right) - first), proto);
            free = m_apLineFree[l];
            chunkEnd = m_apLineChunkEnd[l];
            count = m_iNodeCount;
            node = nullptr;
        }
    }
    sync();
}

void CSpanCompositor::InsertInkRow(int x, int line, const std::uint64_t* words, int count, std::uint16_t colour,
                                   std::uint16_t depth, CDrawObject* owner)
{
    long long left = 0, right = 0;
    if (count <= 0 || !ClipLine(line, left, right)) return;
    const auto l = static_cast<std::size_t>(line);
    // The row's columns inside the clip rectangle, counted from x.
    const int first = static_cast<int>(std::clamp<long long>(left - x, 0, count));
    const int end = static_cast<int>(std::clamp<long long>(right - x, 0, count));
    if (first >= end) return;
    const RowBits bits(words, count, end);
    const SpanNode solid = Proto(kSpanSolid, nullptr, colour, 0, depth, owner);

    SpanNode* node = nullptr;   // the span holding column i; null when it is to be searched for
    for (int i = bits.NextSet(first, end); i < end;) {
        const int column = x + i;
        if (!node) node = FindNode(line, column);
        while (column >= node->m_wEnd) node = node->m_pNext;
        const int spanEnd = std::min(node->m_wEnd - x, end);   // where the span ends, counted from x
        if (node->m_wDepth > depth) {
            i = bits.NextSet(spanEnd, end);   // inside a nearer span nothing shows
            continue;
        }
        if (node->m_byKind != kSpanPixels && node->m_byKind != kSpanSolid) {
            // Over a shaded, overlaid or inked span the row's runs go in one by one.
            const int runEnd = bits.NextClear(i, end);
            InsertRun(column, line, runEnd - i, solid);
            i = bits.NextSet(runEnd, end);
            node = nullptr;
            continue;
        }
        const InkWindow w = CutInkWindow(bits, i, spanEnd, node->m_wEnd - x, end);
        if (w.end == i) {
            i = w.next;
            continue;
        }
        const int windowStart = column;
        const int windowStop = x + w.end;
        const bool keepHead = windowStart > node->m_wStart;
        const bool keepTail = windowStop < node->m_wEnd;
        if (!ReserveNodes(l, (keepHead ? 1 : 0) + (keepTail ? 1 : 0))) {
            i = w.next;   // dropped; a later window may need fewer nodes
            continue;
        }
        if (keepTail) SplitAt(l, node, windowStop);
        SpanNode* const window = keepHead ? SplitAt(l, node, windowStart) : node;
        SpanNode* const after = window->m_pNext;
        if (w.ink) {
            window->m_byKind = static_cast<std::uint8_t>(window->m_byKind | kSpanInk);
            window->m_qwInk = w.ink;
            window->m_pInkOwner = owner;
            window->m_wInkColor = colour;
            window->m_wInkDepth = depth;
        } else {
            *window = solid;
            window->m_wStart = static_cast<std::uint16_t>(windowStart);
            window->m_wEnd = static_cast<std::uint16_t>(windowStop);
            window->m_pNext = after;
        }
        m_aiCacheX[l] = windowStop;
        m_apCacheNode[l] = after;
        node = after;
        i = w.next;
        if (!node) break;   // the window reached the end of the line
    }
}

void CSpanCompositor::ShadeSpans(int x, int line, int length, std::uint16_t colour, int level,
                                 CDrawObject* /*owner*/)
{
    ChangeRun(x, line, length, [&](SpanNode& node, int /*offset*/) {
        node.m_byKind |= kSpanShaded;
        node.m_wShadeColor = colour;
        node.m_byLevel = static_cast<std::uint8_t>(level);
    });
}

void CSpanCompositor::OverlaySpans(int x, int line, int length, const std::uint16_t* source, int level,
                                   CDrawObject* /*owner*/)
{
    if (!source) return;
    ChangeRun(x, line, length, [&](SpanNode& node, int offset) {
        node.m_byKind |= kSpanOverlay;
        node.m_pOverlay = source + offset;
        node.m_byLevel = static_cast<std::uint8_t>(level);
    });
}

CDrawObject* CSpanCompositor::ObjectAtPoint(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight) return nullptr;
    if (!m_apLineHead[static_cast<std::size_t>(y)]) return nullptr;
    const SpanNode* const node = FindNode(y, x);
    if ((node->m_byKind & kSpanInk) && ((node->m_qwInk << (x - node->m_wStart)) >> 63) != 0) return node->m_pInkOwner;
    return node->m_pOwner;
}
