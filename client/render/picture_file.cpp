/*
 * Turns a picture file into frames, or into nothing as soon as one check fails. ReadPictureFrames
 * reads the count and calls ReadFrame for each frame, which reads the header and has ReadPlane
 * unpack the main plane and, if declared, the alternate one. They share one reader, so the order
 * of the reads is the file layout, and one word budget that shrinks from plane to plane. Declared
 * sizes are tested before unpacking, row records after it.
 */
#include "client/render/picture_file.h"

#include <limits>

#include "platform/le_reader.h"
#include "client/data/lzh_codec.h"

namespace {

constexpr int kRowHeaderWords = 2;    // row bytes, span count
constexpr int kSpanHeaderWords = 2;   // x, pixel count

// Reads the packed size and the packed bytes of a plane of `words` words and unpacks them; null when a
// size is out of range, runs past the file, does not fit the frame or overdraws the file's budget.
std::unique_ptr<std::uint16_t[]> ReadPlane(platform::LeReader& in, CLzhCodec& codec, const CPictureFrame& frame,
                                           std::int32_t words, std::int64_t& budget)
{
    const std::int32_t packed = in.I32();
    if (!in.Ok() || words < 0 || words > kMaxPlaneWords || packed < 0) return nullptr;
    // Comes before any allocation, so a false word count cannot reserve memory.
    if (!PlaneSizeFits(frame.m_bRaw != 0, frame.m_iWidth, frame.m_iHeight, words) || words > budget) return nullptr;
    // The budget is a reference: what this plane takes is gone for the alternate plane and for
    // later frames.
    budget -= words;
    const auto source = in.Bytes(static_cast<std::size_t>(packed));
    if (!in.Ok()) return nullptr;
    const auto bytes = static_cast<std::size_t>(words) * 2;
    std::vector<std::uint8_t> unpacked(bytes);
    codec.Decompress(unpacked.data(), source.data(), source.size(), bytes);
    // Zero words still give a non-null pointer, so an empty plane passes the null test in
    // ReadFrame, where null means failure.
    auto plane = std::make_unique<std::uint16_t[]>(static_cast<std::size_t>(words));
    platform::LeReader planeWords(unpacked);
    for (std::size_t i = 0; i < static_cast<std::size_t>(words); ++i) plane[i] = planeWords.U16();
    return plane;
}

bool PlaneIsWhole(const CPictureFrame& frame, const std::uint16_t* words, int wordCount)
{
    if (frame.m_bRaw) return static_cast<long long>(frame.m_iWidth) * frame.m_iHeight <= wordCount;
    return SpanPlaneIsWhole(words, wordCount, frame.m_iWidth, frame.m_iHeight);
}

std::unique_ptr<CPictureFrame> ReadFrame(platform::LeReader& in, CLzhCodec& codec, int id, std::int64_t& budget)
{
    auto frame = std::make_unique<CPictureFrame>(id);
    frame->m_bRaw = in.I32();
    frame->m_iWidth = in.I32();
    frame->m_iHeight = in.I32();
    frame->m_sOffsetX = in.I16();
    frame->m_sOffsetY = in.I16();
    frame->m_iPlaneWords = in.I32();
    // The sides are limited before ReadPlane multiplies them.
    if (!in.Ok() || frame->m_iWidth < 0 || frame->m_iHeight < 0 || frame->m_iWidth > kMaxFrameSide ||
        frame->m_iHeight > kMaxFrameSide) {
        return nullptr;
    }
    frame->m_pPlane = ReadPlane(in, codec, *frame, frame->m_iPlaneWords, budget);
    if (!frame->m_pPlane || !PlaneIsWhole(*frame, frame->m_pPlane.get(), frame->m_iPlaneWords)) return nullptr;

    frame->m_iAltPlaneWords = in.I32();
    if (!in.Ok()) return nullptr;
    // A zero count ends the frame's record: no alternate offsets or packed size follow, and the
    // next read belongs to the next frame.
    if (frame->m_iAltPlaneWords == 0) return frame;
    frame->m_sAltOffsetX = in.I16();
    frame->m_sAltOffsetY = in.I16();
    // The alternate plane is checked against the same kind, width and height as the main one; only
    // its offsets and word count are its own.
    frame->m_pAltPlane = ReadPlane(in, codec, *frame, frame->m_iAltPlaneWords, budget);
    if (!frame->m_pAltPlane || !PlaneIsWhole(*frame, frame->m_pAltPlane.get(), frame->m_iAltPlaneWords)) {
        return nullptr;
    }
    return frame;
}

}  // namespace

bool PlaneSizeFits(bool raw, int width, int height, std::int64_t words)
{
    if (width < 0 || height < 0 || words < 0) return false;
    const std::int64_t w = width;
    if (raw) return words == w * height;
    // k spans of a row need k - 1 key pixels between them, so k <= ceil(w / 2) and the pixels stored
    // are at most w - (k - 1): a row record holds at most 3 + w + ceil(w / 2) words.
    const std::int64_t rowWords = w == 0 ? kRowHeaderWords : 3 + w + (w + 1) / 2;
    // For width 5 the limit is 3 + 5 + 3 = 11 words a row, reached by three one-pixel spans: 2
    // header words, 6 span header words and 3 pixels. A row of width 0 is just its header.
    return words <= rowWords * height;
}

bool SpanPlaneIsWhole(const std::uint16_t* words, int wordCount, int width, int height)
{
    long long pos = 0;
    for (int row = 0; row < height; ++row) {
        if (pos + kRowHeaderWords > wordCount) return false;
        const int rowBytes = words[pos];
        const int spans = words[pos + 1];
        // An odd byte count would not end on a word, and one below 4 would not cover the header
        // just read.
        if (rowBytes % 2 != 0 || rowBytes / 2 < kRowHeaderWords || pos + rowBytes / 2 > wordCount) return false;
        const long long rowEnd = pos + rowBytes / 2;
        long long p = pos + kRowHeaderWords;
        for (int s = 0; s < spans; ++s) {
            if (p + kSpanHeaderWords > rowEnd) return false;
            const int x = words[p];
            const int n = words[p + 1];
            // The end of a span may touch the width but not pass it: x 6 with 3 pixels fails at
            // width 8, since 9 > 8.
            if (x + n > width || p + kSpanHeaderWords + n > rowEnd) return false;
            p += kSpanHeaderWords + n;
        }
        // The declared row length decides where the next record starts, so words left over after
        // the last span are skipped.
        pos = rowEnd;
    }
    return true;
}

std::optional<std::vector<std::unique_ptr<CPictureFrame>>> ReadPictureFrames(std::span<const std::uint8_t> file,
                                                                             int baseId, CLzhCodec& codec,
                                                                             int maxFrames, std::int64_t budgetWords)
{
    platform::LeReader in(file);
    const std::int32_t count = in.I32();
    // Keeps every id baseId + i within int; the sum itself is avoided because it could overflow.
    if (!in.Ok() || count < 0 || baseId < 0 || count > std::numeric_limits<int>::max() - baseId) return std::nullopt;
    std::vector<std::unique_ptr<CPictureFrame>> frames;
    for (int i = 0; i < count && i < maxFrames; ++i) {
        auto frame = ReadFrame(in, codec, baseId + i, budgetWords);
        // One damaged frame discards those already read.
        if (!frame) return std::nullopt;
        frames.push_back(std::move(frame));
    }
    return frames;
}
