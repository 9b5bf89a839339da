// Composition of CGraphicsManager: each line's span list is walked once and written into the locked
// surface in its pixel format through the colour tables.
#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

#include "client/render/copy_short.h"
#include "client/render/graphics_manager.h"
#include "client/render/wave_table.h"

namespace {

// Overlay spans on a 16-bit frame. An overlay (a translucent raw picture at levels 1 to 3, stored as
// levels 0 to 2) composes as a mix of the overlay pixel and what the span shows beneath it, made of the
// same 50/50 averages as shading: level 0 lets the overlay weigh a quarter, level 1 a half, level 2 three
// quarters. The .pal blend tables index palette colours and have no meaning for 5-6-5 pixels, so
// composition does not read them.
//
// The mixes are written once for single pixels and for eight at a time (GCC vector extensions); both give
// the same 16-bit results.
using Pixel8 = std::uint16_t __attribute__((vector_size(16)));
constexpr int kVectorPixels = 8;

template <typename P>
inline P Average(P a, P b)
{
    if constexpr (std::is_same_v<P, Pixel8>) {
        return ((a >> 1) & 0x7BEF) + ((b >> 1) & 0x7BEF);   // lane by lane, as AverageColor565
    } else {
        return AverageColor565(a, b);
    }
}

template <typename P>
inline P MixOverlay(P under, P over, unsigned level)
{
    const P half = Average(under, over);
    switch (level) {
    case 0: return Average(under, half);
    case 1: return half;
    default: return Average(over, half);
    }
}

template <typename P>
inline P Splat(std::uint16_t v)
{
    if constexpr (std::is_same_v<P, Pixel8>) {
        return P{} + v;
    } else {
        return v;
    }
}

// Lanes from p on; with Partial only the first count (1 to 7) are read, the others are zero.
template <typename P, bool Partial = false>
inline P Load(const std::uint16_t* p, int count)
{
    P v{};
    if constexpr (Partial) {
        CopyShort(reinterpret_cast<std::uint8_t*>(&v), reinterpret_cast<const std::uint8_t*>(p),
                  static_cast<std::size_t>(count) * sizeof(std::uint16_t));
    } else {
        std::memcpy(&v, p, sizeof v);
    }
    return v;
}

// An ink span's pixels i .. i + lanes - 1 (i below 64): the ink colour where the column is inked.
template <typename P>
inline P WithInk(const SpanNode& node, int i, P under)
{
    if constexpr (std::is_same_v<P, Pixel8>) {
        const auto columns = static_cast<std::uint16_t>((node.m_qwInk << i) >> 56);
        const Pixel8 inked = reinterpret_cast<Pixel8>((Splat<Pixel8>(columns) & Pixel8{128, 64, 32, 16, 8, 4, 2, 1}) != 0);
        return (under & ~inked) | (Splat<Pixel8>(node.m_wInkColor) & inked);
    } else {
        return ((node.m_qwInk << i) >> 63) != 0 ? node.m_wInkColor : under;
    }
}

// What a shaded, overlay or ink span shows at its pixels i .. i + lanes - 1 (with Partial, only the
// first count lanes are meant and no source is read past them).
template <std::uint8_t Kind, typename P, bool Partial = false>
inline P MixedPixels(const SpanNode& node, int i, int count = 0)
{
    P under;
    if constexpr ((Kind & kSpanPixels) != 0) {
        under = Load<P, Partial>(node.m_pPixels + i, count);
    } else {
        under = Splat<P>(node.m_wColor);
    }
    if constexpr ((Kind & kSpanInk) != 0) under = WithInk<P>(node, i, under);
    if constexpr ((Kind & kSpanShaded) != 0) under = Average(under, Splat<P>(node.m_wShadeColor));
    if constexpr ((Kind & kSpanOverlay) != 0) under = MixOverlay(under, Load<P, Partial>(node.m_pOverlay + i, count), node.m_byLevel);
    return under;
}

struct Direct565;

// Composes a shaded, overlay or ink span of n pixels, room pixels of the line from its start. Direct
// 5-6-5 output is written eight pixels at a time; the last few are written as eight too where the line
// has room, as the spans after this one write over the excess. Other outputs go through a small buffer
// of 5-6-5 pixels that the writer then translates like source pixels.
template <std::uint8_t Kind, typename Writer>
void ComposeMixed(const SpanNode& node, std::uint8_t* out, int n, int room, const Writer& w)
{
    if constexpr (std::is_same_v<Writer, Direct565>) {
        int i = 0;
        for (; i + kVectorPixels <= n; i += kVectorPixels) {
            const Pixel8 v = MixedPixels<Kind, Pixel8>(node, i);
            std::memcpy(out + i * Writer::kBytes, &v, sizeof v);
        }
        if (i < n) {
            const Pixel8 v = MixedPixels<Kind, Pixel8, true>(node, i, n - i);
            if (room - i >= kVectorPixels) {
                std::memcpy(out + i * Writer::kBytes, &v, sizeof v);
            } else {
                CopyShort(out + i * Writer::kBytes, reinterpret_cast<const std::uint8_t*>(&v),
                          static_cast<std::size_t>(n - i) * Writer::kBytes);
            }
        }
        return;
    }
    constexpr int kBuffer = 64;
    alignas(16) std::uint16_t buffer[kBuffer];
    for (int done = 0; done < n; done += kBuffer) {
        const int count = std::min(kBuffer, n - done);
        int i = 0;
        for (; i + kVectorPixels <= count; i += kVectorPixels) {
            const Pixel8 v = MixedPixels<Kind, Pixel8>(node, done + i);
            std::memcpy(buffer + i, &v, sizeof v);
        }
        for (; i < count; ++i) buffer[i] = MixedPixels<Kind, std::uint16_t>(node, done + i);
        w.Pixels(out + done * Writer::kBytes, buffer, count);
    }
}

struct Direct565 {
    static constexpr int kBytes = 2;
    static constexpr int kShort = 8;   // spans up to this many pixels take the short copy
    [[gnu::always_inline]] void Pixels(std::uint8_t* out, const std::uint16_t* src, int n) const
    {
        const auto bytes = static_cast<std::size_t>(n) * kBytes;
        if (n <= kShort) {
            CopyShort(out, reinterpret_cast<const std::uint8_t*>(src), bytes);
        } else {
            std::memcpy(out, src, bytes);
        }
    }
    [[gnu::always_inline]] void Fill(std::uint8_t* out, std::uint16_t v, int n) const
    {
        // The value repeated over eight pixels; short runs are copied from it in one or two pieces.
        constexpr int kChunk = 8;
        std::uint16_t chunk[kChunk];
        for (std::uint16_t& c : chunk) c = v;
        if (n <= kShort) {
            CopyShort(out, reinterpret_cast<const std::uint8_t*>(chunk), static_cast<std::size_t>(n) * kBytes);
            return;
        }
        int i = 0;
        for (; i + kChunk <= n; i += kChunk) std::memcpy(out + i * kBytes, chunk, sizeof chunk);
        if (i < n) std::memcpy(out + (n - kChunk) * kBytes, chunk, sizeof chunk);
    }
    void Put(std::uint8_t* out, std::uint16_t v) const { std::memcpy(out, &v, kBytes); }
};

struct Table16 {
    static constexpr int kBytes = 2;
    const std::uint16_t* table;
    void Pixels(std::uint8_t* out, const std::uint16_t* src, int n) const
    {
        for (int i = 0; i < n; ++i) Put(out + i * kBytes, src[i]);
    }
    void Fill(std::uint8_t* out, std::uint16_t v, int n) const
    {
        const std::uint16_t value = table[v];
        for (int i = 0; i < n; ++i) std::memcpy(out + i * kBytes, &value, kBytes);
    }
    void Put(std::uint8_t* out, std::uint16_t v) const { std::memcpy(out, &table[v], kBytes); }
};

// 24- and 32-bit: the low kBytes bytes of the table's 0x00RRGGBB, lowest first (B, G, R[, 0]).
template <int N>
struct TableRgb {
    static constexpr int kBytes = N;
    const std::uint32_t* table;
    static void Write(std::uint8_t* out, std::uint32_t c)
    {
        for (int b = 0; b < N; ++b) out[b] = static_cast<std::uint8_t>(c >> (8 * b));
    }
    void Pixels(std::uint8_t* out, const std::uint16_t* src, int n) const
    {
        for (int i = 0; i < n; ++i) Write(out + i * kBytes, table[src[i]]);
    }
    void Fill(std::uint8_t* out, std::uint16_t v, int n) const
    {
        const std::uint32_t c = table[v];
        for (int i = 0; i < n; ++i) Write(out + i * kBytes, c);
    }
    void Put(std::uint8_t* out, std::uint16_t v) const { Write(out, table[v]); }
};
using Table24 = TableRgb<3>;
using Table32 = TableRgb<4>;

// The composers of the kinds with shading, an overlay or ink, by kind; null for the kinds that do not
// occur (3, 4, 7, 8, 11, 12, 15 and each with the ink bit).
constexpr int kMixedKinds = 32;
template <typename Writer>
using MixedWriter = void (*)(const SpanNode&, std::uint8_t*, int, int, const Writer&);

template <typename Writer, std::size_t Kind>
constexpr MixedWriter<Writer> MixedWriterFor()
{
    constexpr std::size_t base = Kind & (kSpanPixels | kSpanSolid);
    if constexpr ((base == kSpanPixels || base == kSpanSolid) && (Kind & ~base) != 0) {
        return &ComposeMixed<static_cast<std::uint8_t>(Kind), Writer>;
    } else {
        return nullptr;
    }
}

template <typename Writer, std::size_t... Kinds>
constexpr std::array<MixedWriter<Writer>, kMixedKinds> MixedWriters(std::index_sequence<Kinds...>)
{
    return {MixedWriterFor<Writer, Kinds>()...};
}

template <typename Writer>
constexpr std::array<MixedWriter<Writer>, kMixedKinds> kMixedWriters = MixedWriters<Writer>(std::make_index_sequence<kMixedKinds>{});

// Writes one span into its line. Kinds 3, 4, 7, 8, 11, 12 and 15 (and each with the ink bit) do not
// occur and write nothing.
template <typename Writer>
[[gnu::always_inline]] inline void ComposeSpan(const SpanNode* node, std::uint8_t* line, int width, const Writer& w)
{
    constexpr int kBytes = Writer::kBytes;
    const int n = node->m_wEnd - node->m_wStart;
    const int room = width - node->m_wStart;
    std::uint8_t* const out = line + node->m_wStart * kBytes;
    // The two common kinds first, as plain branches.
    if (node->m_byKind == kSpanSolid) {
        if constexpr (std::is_same_v<Writer, Direct565>) {
            // A short run with eight pixels of the line from its start is written as eight pixels in one
            // store: the spans after it cover the rest of the line and, as every kind the inserters make
            // writes its pixels, write over the excess.
            if (n <= Direct565::kShort && node->m_wStart + Direct565::kShort <= width) {
                Pixel8 v = Splat<Pixel8>(node->m_wColor);
                std::memcpy(out, &v, sizeof v);
                return;
            }
        }
        w.Fill(out, node->m_wColor, n);
        return;
    }
    if (node->m_byKind == kSpanPixels) {
        w.Pixels(out, node->m_pPixels, n);
        return;
    }
    if (node->m_byKind == (kSpanSolid | kSpanShaded)) {
        w.Fill(out, AverageColor565(node->m_wColor, node->m_wShadeColor), n);
        return;
    }
    if (node->m_byKind < kMixedKinds) {
        if (const MixedWriter<Writer> compose = kMixedWriters<Writer>[node->m_byKind]) compose(*node, out, n, room, w);
    }
}

}  // namespace

template <typename SourceLine>
void CGraphicsManager::ComposeLines(void* surface, int pitch, SourceLine sourceLine)
{
    if (!surface) return;
    const bool identity = m_pSpectating && *m_pSpectating;
    const CColourTables& t = m_Tables;
    const int state = t.m_iOutputState;
    const int width = Width(), height = Height();
    auto run = [&](const auto& writer) {
        using Writer = std::decay_t<decltype(writer)>;
        const auto rowBytes = static_cast<std::size_t>(width) * Writer::kBytes;
        for (int m = 0; m < height; ++m) {
            auto* const out = static_cast<std::uint8_t*>(surface) + static_cast<std::ptrdiff_t>(m) * pitch;
            const int source = sourceLine(m);
            if (source < 0 || source >= height) {
                std::memset(out, 0, rowBytes);
                continue;
            }
            if (m + 1 < height) PrefetchLine(sourceLine(m + 1));
            for (const SpanNode* node = LineHead(source); node;) {
                const SpanNode* const next = node->m_wEnd >= width ? nullptr : node->m_pNext;
                // One span ahead, ask for the span after it and for the pixels it shows.
                if (next) {
                    __builtin_prefetch(next->m_pNext);
                    __builtin_prefetch(next->m_pPixels);
                }
                ComposeSpan(node, out, width, writer);
                node = next;
            }
        }
    };
    switch (state & ~1) {
    case kOutput565Direct:
        // The identity table changes nothing, so spectating and state 0 both copy directly.
        if (state == kOutput565Direct || identity) run(Direct565{});
        else run(Table16{t.m_awBright565.data()});
        break;
    case kOutput24: run(Table24{(identity ? t.m_adwIdentity24 : t.m_adwBright24).data()}); break;
    case kOutput32: run(Table32{(identity ? t.m_adwIdentity32 : t.m_adwBright32).data()}); break;
    default: run(Table16{(identity ? t.m_awIdentity555 : t.m_awBright555).data()}); break;
    }
}

namespace {

int WaveSource(int phase, int m, int lastLine)
{
    const int band = m - m % kWaveBand;
    return std::min(g_aiWaveRows[static_cast<std::size_t>(phase * kWaveBand + m % kWaveBand)] + band, lastLine);
}

int AdvancePhase(int phase, int step)
{
    return ((phase + step) % kWavePhases + kWavePhases) % kWavePhases;
}

}  // namespace

void CGraphicsManager::ComposeFrame(void* surface, int pitch)
{
    ComposeLines(surface, pitch, [](int m) { return m; });
}

void CGraphicsManager::ComposeFrameFlipped(void* surface, int pitch)
{
    const int last = Height() - 1;
    ComposeLines(surface, pitch, [last](int m) { return last - m; });
}

void CGraphicsManager::ComposeFrameWave(void* surface, int pitch, int phaseStep)
{
    const int phase = m_aiWavePhase[0];
    const int last = Height() - 1;
    ComposeLines(surface, pitch, [phase, last](int m) { return WaveSource(phase, m, last); });
    m_aiWavePhase[0] = AdvancePhase(phase, phaseStep);
}

void CGraphicsManager::ComposeFrameFlippedWave(void* surface, int pitch, int phaseStep)
{
    const int phase = m_aiWavePhase[1];
    const int last = Height() - 1;
    ComposeLines(surface, pitch, [phase, last](int m) { return last - WaveSource(phase, m, last); });
    m_aiWavePhase[1] = AdvancePhase(phase, phaseStep);
}

void CGraphicsManager::ComposeFrameShifted(void* surface, int pitch, int shift)
{
    const long long distance = 2LL * shift;
    ComposeLines(surface, pitch, [distance](int m) {
        const long long source = (m % 2) ? m + distance : m - distance;
        return source < 0 || source > CSpanCompositor::kMaxLines ? -1 : static_cast<int>(source);
    });
}
