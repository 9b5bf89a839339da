/*
 * Builds each screen line as a linked list of spans that cover it from column 0 to the width
 * without gaps or overlaps. BeginFrame recycles the node pool and lays one background span per
 * line, so it must come before a frame's drawing. Insertions clip a run and replace the spans that
 * are not nearer, a higher depth being nearer, while shading and overlays change the spans already
 * there. Each line remembers where its last change ended, which makes drawing from left to right
 * cheap. Pixel data is referenced and not copied, so the sources must outlive the spans.
 */
#include "client/framework/span_compositor.h"

#include <algorithm>
#include <bit>
#include <new>

namespace {

// Moves a node's start to x, keeping its sources aligned with its pixels.
void MoveStart(SpanNode& node, int x)
{
    // Moving a start from 10 to 25 advances both sources by 15, so every remaining pixel still
    // reads the same source element.
    const int delta = x - node.m_wStart;
    if (node.m_pPixels) node.m_pPixels += delta;
    if (node.m_pOverlay) node.m_pOverlay += delta;
    node.m_wStart = static_cast<std::uint16_t>(x);
}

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

}  // namespace

// The size is clamped to what the fixed line tables can hold, and the clip rectangle starts as the
// whole surface.
CSpanCompositor::CSpanCompositor(int width, int height)
    : m_iClipRight(std::clamp(width, 1, kMaxWidth)),
      m_iClipBottom(std::clamp(height, 1, kMaxLines)),
      m_iWidth(std::clamp(width, 1, kMaxWidth)),
      m_iHeight(std::clamp(height, 1, kMaxLines))
{
    BeginFrame(0);
}

CSpanCompositor::~CSpanCompositor() = default;

// Adds one block and leaves the existing ones where they are, so node pointers already linked into
// lines stay valid. The capacity grows only once the allocation has succeeded.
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
    // From here on all nodes count as free, so span pointers kept from the previous frame are no
    // longer valid.
    m_iNodeCount = 0;
    m_iChunkNodesUsed = 0;
    for (int line = 0; line < m_iHeight; ++line) {
        const auto l = static_cast<std::size_t>(line);
        m_aiLineLastChunk[l] = -1;
        TakeChunk(l);
        SpanNode* const node = TakeNode(l);
        *node = SpanNode{};
        node->m_wStart = 0;
        // This one span covers the full width. Later changes only cut or replace spans, so a
        // search for a column inside the surface always finds one.
        node->m_wEnd = static_cast<std::uint16_t>(m_iWidth);
        node->m_byKind = kSpanSolid;
        // Only the low eight bits of the background are kept.
        node->m_wColor = static_cast<std::uint16_t>(background & 0xFF);
        node->m_wDepth = kDepthBackground;
        m_apLineHead[l] = node;
        m_aiCacheX[l] = 0;
        m_apCacheNode[l] = node;
    }
}

// Cuts a run to the clip rectangle and the surface as a half-open range. With x = -5, length 20
// and a left edge of 0, it gives start 0, end 15 and skipped 5, the source elements to pass over.
// The sums are 64-bit because x + length could overflow an int.
inline bool CSpanCompositor::ClipRun(int x, int line, int length, ClippedRun& run) const
{
    const int top = std::max(m_iClipTop, 0);
    const int bottom = std::min(m_iClipBottom, m_iHeight);
    if (line < top || line >= bottom || length <= 0) return false;
    // A line has no head when the pool could not be filled, and drawing on it is dropped.
    if (!m_apLineHead[static_cast<std::size_t>(line)]) return false;
    const long long left = std::max(m_iClipLeft, 0);
    const long long right = std::min(m_iClipRight, m_iWidth);
    const long long end = static_cast<long long>(x) + length;
    if (end <= left || x >= right) return false;
    const long long start = std::max<long long>(x, left);
    run.start = static_cast<int>(start);
    run.end = static_cast<int>(std::min(end, right));
    run.skipped = static_cast<int>(start - x);
    return run.start < run.end;
}

// Needs a line with a head and an x inside the surface; the walk has no null check and relies on
// the last span ending at the width.
inline SpanNode* CSpanCompositor::FindNode(int line, int x) const
{
    const auto l = static_cast<std::size_t>(line);
    // The links only lead to the right, so a column left of the remembered place has to start
    // again from the head. The remembered node is null after a change that reached the end of the
    // line.
    SpanNode* node = m_apCacheNode[l] && x >= m_aiCacheX[l] ? m_apCacheNode[l] : m_apLineHead[l];
    while (x >= node->m_wEnd) node = node->m_pNext;
    return node;
}

// Walks the run from left to right and handles one stretch between nearer spans per round. With a
// nearer span at 40-60, a run over 0-100 becomes the regions 0-40 and 60-100.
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
        SpanNode* const first = node;   // first span the region replaces, at least in part
        SpanNode* last = first;          // last one; spans in between drop out of the list
        while (last->m_wEnd < run.end && last->m_pNext->m_wDepth <= depth) last = last->m_pNext;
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
            first->m_wEnd = static_cast<std::uint16_t>(regionStart);
            first->m_pNext = region;
        }
        // The offset counts from the clipped start of the run, so pixels hidden behind nearer
        // spans are passed over and the picture does not shift.
        region->m_pPixels = source ? source + (regionStart - run.start) : nullptr;
        region->m_pOverlay = nullptr;
        region->m_pNext = after;
        region->m_pOwner = proto.m_pOwner;
        region->m_wStart = static_cast<std::uint16_t>(regionStart);
        region->m_wEnd = static_cast<std::uint16_t>(regionEnd);
        region->m_byKind = proto.m_byKind;
        // A replaced region loses the shading and overlay laid on it before, so those have to be
        // applied after the insertion they belong to.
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

// Cuts a span at x, which must lie strictly inside it. The node keeps the left part and the right
// part is returned; without a free node the result is null and the span is unchanged.
SpanNode* CSpanCompositor::SplitAt(std::size_t line, SpanNode* node, int x)
{
    SpanNode* const tail = NewSpanNode(line);
    if (!tail) return nullptr;
    *tail = *node;
    MoveStart(*tail, x);
    node->m_wEnd = static_cast<std::uint16_t>(x);
    node->m_pNext = tail;
    return tail;
}

// Applies a change to the spans under a run whatever their depth. Spans are first cut at the run's
// two ends, so that nothing outside it is altered.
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
        // The offset counts from the caller's unclipped x, so a source stays aligned when the left
        // part of the run is cut off.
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
    // The colour goes into the shade field; the solid colour is unused and stays 0.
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
    // Bit 31 is the leftmost column, and InsertSolidRow expects that at bit 63.
    const std::uint64_t word = static_cast<std::uint64_t>(bits) << 32;
    InsertSolidRow(x, line, &word, 32, colour, depth, owner);
}

void CSpanCompositor::InsertSolidRow(int x, int line, const std::uint64_t* words, int count, std::uint16_t colour,
                                     std::uint16_t depth, CDrawObject* owner)
{
    if (count <= 0 || line < std::max(m_iClipTop, 0) || line >= std::min(m_iClipBottom, m_iHeight)) return;
    const auto l = static_cast<std::size_t>(line);
    if (!m_apLineHead[l]) return;
    const SpanNode proto = Proto(kSpanSolid, nullptr, colour, 0, depth, owner);
    const long long left = std::max(m_iClipLeft, 0);
    const long long right = std::min(m_iClipRight, m_iWidth);
    auto insert = [&](int from, int to) {
        const long long start = static_cast<long long>(x) + from;
        const long long stop = static_cast<long long>(x) + to;
        // Runs wholly inside the clip take the short path, those crossing an edge are trimmed for
        // the general one, and the rest are dropped.
        if (start >= left && stop <= right) {
            InsertSolidRun(l, static_cast<int>(start), static_cast<int>(stop), proto);
        } else if (stop > left && start < right) {
            const long long first = std::max(start, left);
            InsertRun(static_cast<int>(first), line, static_cast<int>(std::min(stop, right) - first), proto);
        }
    };
    // Runs begin and end where a column differs from the one before it: the set bits of the word against
    // itself moved one column right are those places, taken from left to right.
    int open = -1;   // first column of a run that goes on past the words looked at
    std::uint64_t before = 0;   // the last column of the previous word, as bit 63
    const int wordCount = (count + 63) / 64;
    for (int w = 0; w < wordCount; ++w) {
        std::uint64_t bits = words[w];
        // Clears the bits past count: with 70 columns the second word is shifted by 58 and keeps
        // its top six bits.
        if (w == wordCount - 1 && count % 64 != 0) bits &= ~std::uint64_t{0} << (64 - count % 64);
        // For bits starting 0110 the shifted copy is 0011, and the difference 0101 marks columns 1
        // and 3: a run from 1 up to but not including 3.
        std::uint64_t edges = bits ^ ((bits >> 1) | before);
        before = bits << 63;
        while (edges) {
            const int p = std::countl_zero(edges);
            edges ^= (std::uint64_t{1} << 63) >> p;
            if (open < 0) {
                open = w * 64 + p;
            } else {
                insert(open, w * 64 + p);
                open = -1;
            }
        }
    }
    // A run that reaches the end of a full last word has no closing edge, so it is closed at
    // count.
    if (open >= 0) insert(open, count);
}

inline void CSpanCompositor::InsertSolidRun(std::size_t l, int start, int stop, const SpanNode& proto)
{
    SpanNode* const node = FindNode(static_cast<int>(l), start);
    // The short path needs one span that holds the whole run and is not nearer, plus nodes for the
    // worst case of a region and a tail. Otherwise InsertRun does the work and reserves only what
    // it uses.
    if (node->m_wDepth > proto.m_wDepth || node->m_wEnd < stop || !ReserveNodes(l, 2)) {
        InsertRun(start, static_cast<int>(l), stop - start, proto);
        return;
    }
    // Cut the span into head, run and tail, taking the nodes in the order the general insertion does.
    SpanNode* after = node->m_pNext;
    if (stop < node->m_wEnd) {
        SpanNode* const tail = TakeNode(l);
        *tail = *node;
        MoveStart(*tail, stop);
        after = tail;
    }
    SpanNode* region = node;
    if (start > node->m_wStart) {
        region = TakeNode(l);
        node->m_wEnd = static_cast<std::uint16_t>(start);
        node->m_pNext = region;
    }
    *region = proto;
    region->m_pNext = after;
    region->m_wStart = static_cast<std::uint16_t>(start);
    region->m_wEnd = static_cast<std::uint16_t>(stop);
    m_aiCacheX[l] = stop;
    m_apCacheNode[l] = after;
}

// Marks what is visible now and leaves pixels, depth and owner alone, so clicks still find the
// object underneath.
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
        // Shading and overlay share this level, so the later call sets it for both.
        node.m_byLevel = static_cast<std::uint8_t>(level);
    });
}

// Tests against the surface and not the clip rectangle. Spans never overlap, so the owner found is
// that of the span shown at the point.
CDrawObject* CSpanCompositor::ObjectAtPoint(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight) return nullptr;
    if (!m_apLineHead[static_cast<std::size_t>(y)]) return nullptr;
    return FindNode(y, x)->m_pOwner;
}
