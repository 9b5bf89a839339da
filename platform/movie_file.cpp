#include "platform/movie_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <optional>
#include <span>

#include "platform/ffmpeg_handles.h"
#include "platform/regular_file.h"

namespace platform {
namespace {

constexpr int kMaxSide = 4096;
constexpr std::uint32_t kDefaultFrameMs = 40;

// What a demuxer reads: the movie's one open file, at a place of its own.
struct FileCursor {
    const RegularFile* file = nullptr;
    std::uint64_t offset = 0;
};

int ReadFromFile(void* opaque, std::uint8_t* buffer, int size)
{
    auto& cursor = *static_cast<FileCursor*>(opaque);
    std::size_t got = 0;
    if (size <= 0 || !cursor.file->ReadAt(cursor.offset, std::span(buffer, static_cast<std::size_t>(size)), got, nullptr))
        return AVERROR(EIO);
    if (got == 0) return AVERROR_EOF;
    cursor.offset += got;
    return static_cast<int>(got);
}

// A demuxer over the movie's open file, read from its start to its end and never sought: the demuxer
// reads no index of the file (which holds an entry for every chunk), and no name is opened again.
struct Demuxer {
    FileCursor cursor;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;

    Demuxer() = default;
    Demuxer(const Demuxer&) = delete;
    Demuxer& operator=(const Demuxer&) = delete;
    ~Demuxer()
    {
        avformat_close_input(&format);
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

// The demuxer of a movie (null: none).
class Format {
public:
    Format() = default;
    Format(std::nullptr_t) {}
    explicit Format(std::unique_ptr<Demuxer> demuxer) : m_demuxer(std::move(demuxer)) {}
    AVFormatContext* get() const { return m_demuxer ? m_demuxer->format : nullptr; }
    AVFormatContext* operator->() const { return get(); }
    explicit operator bool() const { return m_demuxer != nullptr; }

private:
    std::unique_ptr<Demuxer> m_demuxer;
};

struct ResamplerFreer {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct ScalerFreer {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
using ffmpeg::Codec;
using ffmpeg::Frame;
using ffmpeg::Packet;

// FFmpeg's own messages would go to the terminal; failures are reported through results instead.
void QuietLibraries()
{
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
}

constexpr std::int64_t kMaxPictureArea = std::int64_t{kMaxMoviePictureWidth} * kMaxMoviePictureHeight;

bool FitsPictureLimit(int width, int height)
{
    return width <= kMaxMoviePictureWidth && height <= kMaxMoviePictureHeight;
}

constexpr int kReadBufferBytes = 1 << 15;

// The movie's tracks in the AVI container, read from the open file: no other container is probed (a
// picture file would be decoded at whatever size it declares).
Format OpenFormat(const RegularFile& file, const std::string& path, std::string* error)
{
    const AVInputFormat* avi = av_find_input_format("avi");
    auto demuxer = std::make_unique<Demuxer>();
    demuxer->cursor.file = &file;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kReadBufferBytes));
    demuxer->io = buffer ? avio_alloc_context(buffer, kReadBufferBytes, 0, &demuxer->cursor, ReadFromFile, nullptr, nullptr)
                         : nullptr;
    if (!demuxer->io) av_free(buffer);
    demuxer->format = demuxer->io ? avformat_alloc_context() : nullptr;
    if (demuxer->format) {
        demuxer->format->pb = demuxer->io;
        demuxer->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    // avformat_open_input frees the context when it fails.
    if (!avi || !demuxer->format || avformat_open_input(&demuxer->format, nullptr, avi, nullptr) < 0) {
        if (error) *error = path + " cannot be opened as a movie";
        return nullptr;
    }
    Format format(std::move(demuxer));
    // The probe decodes pictures too: under the same limit, and no track may declare more.
    std::vector<AVDictionary*> probeOptions(format->nb_streams, nullptr);
    bool fits = true;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* declared = format->streams[i]->codecpar;
        if (declared->codec_type == AVMEDIA_TYPE_VIDEO) fits &= FitsPictureLimit(declared->width, declared->height);
        av_dict_set_int(&probeOptions[i], "max_pixels", kMaxPictureArea, 0);
    }
    const bool probed = fits && avformat_find_stream_info(format.get(), probeOptions.data()) >= 0;
    for (AVDictionary*& d : probeOptions) av_dict_free(&d);
    if (!fits) {
        if (error) *error = path + ": its pictures are too large";
        return nullptr;
    }
    if (!probed) {
        if (error) *error = path + ": its tracks cannot be read";
        return nullptr;
    }
    return format;
}

// The decoder of the best track of a kind; null (and index -1) when there is none that can be decoded.
Codec OpenDecoder(AVFormatContext* format, AVMediaType kind, int& index)
{
    const AVCodec* decoder = nullptr;
    index = av_find_best_stream(format, kind, -1, -1, &decoder, 0);
    if (index < 0 || !decoder) {
        index = -1;
        return nullptr;
    }
    Codec codec(avcodec_alloc_context3(decoder));
    // The decoder refuses pictures larger than the limit whatever the track declared.
    if (codec && kind == AVMEDIA_TYPE_VIDEO)
        codec->max_pixels = kMaxPictureArea;
    if (!codec || avcodec_parameters_to_context(codec.get(), format->streams[index]->codecpar) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0) {
        index = -1;
        return nullptr;
    }
    return codec;
}

// Appends what a decoded sound frame gives, resampled, to `out` (bounded by kMaxMovieSoundBytes).
void AppendSound(SwrContext* resampler, const AVFrame* frame, std::vector<std::uint8_t>& out)
{
    const int capacity = swr_get_out_samples(resampler, frame ? frame->nb_samples : 0);
    if (capacity <= 0) return;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(capacity) * kMovieSampleBytes);
    std::uint8_t* target = buffer.data();
    const int got = swr_convert(resampler, &target, capacity,
                                frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                                frame ? frame->nb_samples : 0);
    if (got <= 0) return;
    const std::size_t bytes = std::min(static_cast<std::size_t>(got) * kMovieSampleBytes,
                                       kMaxMovieSoundBytes - std::min(out.size(), kMaxMovieSoundBytes));
    out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(bytes));
}

// The whole sound track of the file, decoded in a pass of its own (empty when there is none); false with
// `error` when the track has more than kMaxMovieSoundChunks chunks.
bool DecodeSound(const RegularFile& file, const std::string& path, std::vector<std::uint8_t>& samples,
                 std::string* error)
{
    samples.clear();
    const Format format = OpenFormat(file, path, nullptr);
    if (!format) return true;
    int index = -1;
    const Codec codec = OpenDecoder(format.get(), AVMEDIA_TYPE_AUDIO, index);
    if (!codec) return true;
    AVChannelLayout in{};
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&codec->ch_layout) == 0)
        av_channel_layout_default(&in, std::max(codec->ch_layout.nb_channels, 1));
    else
        av_channel_layout_copy(&in, &codec->ch_layout);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* rawResampler = nullptr;
    const bool made = swr_alloc_set_opts2(&rawResampler, &stereo, AV_SAMPLE_FMT_S16, kMovieSampleRate, &in,
                                          codec->sample_fmt, codec->sample_rate, 0, nullptr) == 0;
    av_channel_layout_uninit(&in);
    const std::unique_ptr<SwrContext, ResamplerFreer> resampler(rawResampler);
    if (!made || !resampler || swr_init(resampler.get()) < 0) return true;

    const Packet packet(av_packet_alloc());
    const Frame frame(av_frame_alloc());
    if (!packet || !frame) return true;
    const auto drain = [&] {
        while (avcodec_receive_frame(codec.get(), frame.get()) == 0) {
            AppendSound(resampler.get(), frame.get(), samples);
            av_frame_unref(frame.get());
        }
    };
    // Each chunk costs a decoder call whatever it holds: a track of more chunks than a movie has is
    // refused before it holds the window thread.
    std::size_t chunks = 0;
    while (samples.size() < kMaxMovieSoundBytes && av_read_frame(format.get(), packet.get()) >= 0) {
        const bool sound = packet->stream_index == index;
        if (sound && ++chunks > kMaxMovieSoundChunks) {
            av_packet_unref(packet.get());
            samples.clear();
            if (error) *error = path + ": its sound track has more than " + std::to_string(kMaxMovieSoundChunks) + " chunks";
            return false;
        }
        if (sound && avcodec_send_packet(codec.get(), packet.get()) == 0) drain();
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(codec.get(), nullptr);
    drain();
    AppendSound(resampler.get(), nullptr, samples);
    return true;
}

}  // namespace

struct MovieFile::Impl {
    std::optional<RegularFile> file;   // the movie, opened once; the demuxers read it
    Format format;
    Codec codec;
    int stream = -1;
    Frame frame{av_frame_alloc()};
    Packet packet{av_packet_alloc()};
    std::unique_ptr<SwsContext, ScalerFreer> scaler;
    int width = 0, height = 0;
    bool flushed = false;   // the decoder has been told the track ended
    bool ended = false;
    std::int64_t start = 0;
    std::int64_t lastTime = -1;
    std::uint32_t intervalMs = kDefaultFrameMs;
    std::vector<std::uint8_t> sound;

    // The next decoded picture into `frame`; false at the end.
    bool Decode()
    {
        while (!ended) {
            const int got = avcodec_receive_frame(codec.get(), frame.get());
            if (got == 0) return true;
            if (got != AVERROR(EAGAIN) || flushed) {
                ended = true;
                break;
            }
            bool sent = false;
            while (!sent) {
                if (av_read_frame(format.get(), packet.get()) < 0) {
                    avcodec_send_packet(codec.get(), nullptr);
                    flushed = true;
                    break;
                }
                if (packet->stream_index == stream) sent = avcodec_send_packet(codec.get(), packet.get()) >= 0;
                av_packet_unref(packet.get());
            }
        }
        return false;
    }
};

MovieFile::MovieFile(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
MovieFile::~MovieFile() = default;

std::unique_ptr<MovieFile> MovieFile::Open(const std::string& path, int width, int height, std::string* error)
{
    QuietLibraries();
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        if (error) *error = "the movie's picture size is out of range";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    std::string problem;
    auto file = RegularFile::Open(path, kMaxMovieFileBytes, &problem);
    if (!file) {
        if (error) *error = path + " is not a movie file: it " + problem;
        return nullptr;
    }
    impl->file.emplace(std::move(*file));
    impl->format = OpenFormat(*impl->file, path, error);
    if (!impl->format) return nullptr;
    impl->codec = OpenDecoder(impl->format.get(), AVMEDIA_TYPE_VIDEO, impl->stream);
    if (!impl->codec || !impl->frame || !impl->packet) {
        if (error) *error = path + " holds no picture track of a size that can be decoded";
        return nullptr;
    }
    const AVStream* stream = impl->format->streams[impl->stream];
    impl->start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        const std::int64_t ms = av_rescale(1000, rate.den, rate.num);
        if (ms > 0 && ms < 10000) impl->intervalMs = static_cast<std::uint32_t>(ms);
    }
    impl->width = width;
    impl->height = height;
    if (!DecodeSound(*impl->file, path, impl->sound, error)) return nullptr;
    return std::unique_ptr<MovieFile>(new MovieFile(std::move(impl)));
}

bool MovieFile::NextFrame(MovieFrame& out)
{
    Impl& m = *m_impl;
    if (!m.Decode()) return false;
    AVFrame* const f = m.frame.get();
    const AVStream* stream = m.format->streams[m.stream];
    std::int64_t time = f->best_effort_timestamp;
    if (time == AV_NOPTS_VALUE) {
        time = m.lastTime < 0 ? m.start
                              : m.lastTime + av_rescale_q(m.intervalMs, AVRational{1, 1000}, stream->time_base);
    }
    // A picture beyond the limit, or one whose time goes back, ends the movie.
    if (!FitsPictureLimit(f->width, f->height) || (m.lastTime >= 0 && time < m.lastTime)) {
        av_frame_unref(f);
        m.ended = true;
        return false;
    }
    m.lastTime = time;
    const std::int64_t ms = av_rescale_q(time - m.start, stream->time_base, AVRational{1, 1000});
    out.timeMs = static_cast<std::uint32_t>(std::clamp<std::int64_t>(ms, 0, INT32_MAX));

    m.scaler.reset(sws_getCachedContext(m.scaler.release(), f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                        m.width, m.height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr));
    const bool sized = f->width > 0 && f->height > 0 && m.scaler;
    out.rgb.assign(static_cast<std::size_t>(m.width) * static_cast<std::size_t>(m.height) * 3, 0);
    if (sized) {
        std::uint8_t* target[4] = {out.rgb.data(), nullptr, nullptr, nullptr};
        const int stride[4] = {m.width * 3, 0, 0, 0};
        sws_scale(m.scaler.get(), f->data, f->linesize, 0, f->height, target, stride);
    }
    av_frame_unref(f);
    return true;
}

const std::vector<std::uint8_t>& MovieFile::Sound() const { return m_impl->sound; }

std::uint32_t MovieFile::SoundMs() const
{
    return static_cast<std::uint32_t>(m_impl->sound.size() / kMovieSampleBytes * 1000 / kMovieSampleRate);
}

std::uint32_t MovieFile::FrameIntervalMs() const { return m_impl->intervalMs; }
int MovieFile::Width() const { return m_impl->width; }
int MovieFile::Height() const { return m_impl->height; }

}  // namespace platform
