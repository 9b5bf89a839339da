/*
 * Writes AVI files through FFmpeg's muxer and builds a PNG that ends early. WriteMovie opens its
 * encoders and adds their streams, writes the header, then for each picture encodes the frame and
 * its share of the tone, and at the end drains both encoders and writes the trailer.
 * WritePictureMovie has no encoder: it fills in the stream's parameters by hand and stores the
 * given bytes as packets. Both return false with a text through Fail, and a failure after
 * avio_open can leave a partly written file behind. PngDeclaring stands apart from them and works
 * in memory only.
 */
#include "tools/mkdata/lib/movie_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/crc.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/ffmpeg_handles.h"

namespace datagen {
namespace {

constexpr int kSoundRate = 22050;
constexpr int kQuality = 2;   // MPEG-4 quantiser: close to the source colours

// The muxer context does not close its I/O handle when it is freed, so the file is closed first,
// while f is still valid. pb is null until avio_open succeeds, which makes the early returns
// before that point work too.
struct OutputCloser {
    void operator()(AVFormatContext* f) const
    {
        if (f->pb) avio_closep(&f->pb);
        avformat_free_context(f);
    }
};

// The constant false lets a caller store the text and leave in one statement; a null error drops
// the text.
bool Fail(std::string* error, const std::string& text)
{
    if (error) *error = text;
    return false;
}

// Sends a frame (null: the end) to an encoder and writes every packet it gives to the file.
bool Encode(AVFormatContext* out, AVCodecContext* codec, AVStream* stream, AVFrame* frame, AVPacket* packet)
{
    if (avcodec_send_frame(codec, frame) < 0) return false;
    // An encoder may hold frames back, so one frame can give no packet or several. Taking all of
    // them now keeps the encoder ready for the next frame.
    while (true) {
        const int got = avcodec_receive_packet(codec, packet);
        // Both codes are normal ends: EAGAIN means that the encoder wants another frame, EOF that
        // it has been drained after the null frame.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return false;
        // The muxer may have replaced the stream's time base when it wrote the header, so
        // timestamps are converted from the codec's units for each packet.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // This call takes over the packet's data and leaves the packet blank, so the same packet
        // can go round the loop without an unref.
        if (av_interleaved_write_frame(out, packet) < 0) return false;
    }
}

// Expects a writable YUV420P frame of even size. One chroma sample covers 2 x 2 pixels, so the
// chroma planes are filled over half the rows and columns. With a width of 6 the luma splits at
// column 3 and the chroma at column 1, so the chroma sample shared by pixels 2 and 3 takes the
// right half's colour.
void PaintFrame(AVFrame* frame, const std::array<std::uint8_t, 6>& colours)
{
    // Full-range colours to the encoder's limited-range YUV (BT.601).
    const auto y = [](int r, int g, int b) { return static_cast<std::uint8_t>(16 + (66 * r + 129 * g + 25 * b + 128) / 256); };
    // Pure red (255, 0, 0) becomes Y 82, U 91, V 240. For U the sum is -9562, which divided by 256
    // truncates to -37, and 128 - 37 = 91.
    const auto u = [](int r, int g, int b) { return static_cast<std::uint8_t>(128 + (-38 * r - 74 * g + 112 * b + 128) / 256); };
    const auto v = [](int r, int g, int b) { return static_cast<std::uint8_t>(128 + (112 * r - 94 * g - 18 * b + 128) / 256); };
    for (int half = 0; half < 2; ++half) {
        const int r = colours[static_cast<std::size_t>(half * 3)], g = colours[static_cast<std::size_t>(half * 3 + 1)],
                  b = colours[static_cast<std::size_t>(half * 3 + 2)];
        const int left = half * frame->width / 2, right = (half + 1) * frame->width / 2;
        // Rows are stepped by linesize, not by width, because FFmpeg may pad each row for
        // alignment.
        for (int row = 0; row < frame->height; ++row)
            for (int x = left; x < right; ++x) frame->data[0][row * frame->linesize[0] + x] = y(r, g, b);
        for (int row = 0; row < frame->height / 2; ++row)
            for (int x = left / 2; x < right / 2; ++x) {
                frame->data[1][row * frame->linesize[1] + x] = u(r, g, b);
                frame->data[2][row * frame->linesize[2] + x] = v(r, g, b);
            }
    }
}

}  // namespace

bool WriteMovie(const std::filesystem::path& file, const MovieSpec& spec, std::string* error)
{
    av_log_set_level(AV_LOG_ERROR);
    // The size must be even because 4:2:0 chroma halves both dimensions. Zero soundChunkSamples
    // passes, since it selects one chunk per picture.
    if (spec.width < 2 || spec.height < 2 || spec.width % 2 || spec.height % 2 || spec.framesPerSecond < 1 ||
        spec.frames < 1 || spec.colours.empty() || spec.soundChunkSamples < 0)
        return Fail(error, "a movie needs an even size, a frame rate, frames and colours");
    const std::string path = file.string();
    AVFormatContext* rawOut = nullptr;
    if (avformat_alloc_output_context2(&rawOut, nullptr, "avi", path.c_str()) < 0 || !rawOut)
        return Fail(error, "no AVI writer");
    // Ownership is taken at once, so each return below closes the file and frees the context along
    // with its streams.
    const std::unique_ptr<AVFormatContext, OutputCloser> out(rawOut);

    const AVCodec* videoEncoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!videoEncoder) return Fail(error, "no MPEG-4 encoder");
    const platform::ffmpeg::Codec video(avcodec_alloc_context3(videoEncoder));
    AVStream* videoStream = avformat_new_stream(out.get(), nullptr);
    if (!video || !videoStream) return Fail(error, "no picture track");
    video->width = spec.width;
    video->height = spec.height;
    // One tick is one picture, so a picture's pts is simply its index.
    video->time_base = AVRational{1, spec.framesPerSecond};
    video->framerate = AVRational{spec.framesPerSecond, 1};
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    // Counted in pictures, so key frames are at most one second apart.
    video->gop_size = spec.framesPerSecond;
    // Selects a constant quantiser instead of a target bit rate; global_quality is in lambda
    // units, hence the FF_QP2LAMBDA factor.
    video->flags |= AV_CODEC_FLAG_QSCALE;
    video->global_quality = FF_QP2LAMBDA * kQuality;
    // Some containers keep the codec's setup data in their own header rather than in the key
    // frames. The encoder has to know this before avcodec_open2.
    if (out->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(video.get(), videoEncoder, nullptr) < 0 ||
        avcodec_parameters_from_context(videoStream->codecpar, video.get()) < 0)
        return Fail(error, "the MPEG-4 encoder does not start");
    // Only a request: avformat_write_header may choose another time base, which is why Encode
    // rescales.
    videoStream->time_base = video->time_base;

    // Stays empty for a silent movie; the later tests of sound and tone then skip all the audio
    // work.
    platform::ffmpeg::Codec sound;
    AVStream* soundStream = nullptr;
    if (spec.sound) {
        const AVCodec* soundEncoder = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        if (!soundEncoder) return Fail(error, "no PCM encoder");
        sound.reset(avcodec_alloc_context3(soundEncoder));
        soundStream = avformat_new_stream(out.get(), nullptr);
        if (!sound || !soundStream) return Fail(error, "no sound track");
        sound->sample_fmt = AV_SAMPLE_FMT_S16;
        sound->sample_rate = kSoundRate;
        // One tick is one sample, so the tone's pts counts samples from the start of the movie.
        sound->time_base = AVRational{1, kSoundRate};
        const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        av_channel_layout_copy(&sound->ch_layout, &mono);
        if (avcodec_open2(sound.get(), soundEncoder, nullptr) < 0 ||
            avcodec_parameters_from_context(soundStream->codecpar, sound.get()) < 0)
            return Fail(error, "the PCM encoder does not start");
        soundStream->time_base = sound->time_base;
    }

    // The header can be written only now, when the streams have their parameters and the file is
    // open.
    if (avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return Fail(error, "cannot write " + path);
    if (avformat_write_header(out.get(), nullptr) < 0) return Fail(error, "cannot write the AVI header");

    const platform::ffmpeg::Frame picture(av_frame_alloc());
    const platform::ffmpeg::Packet packet(av_packet_alloc());
    if (!picture || !packet) return Fail(error, "out of memory");
    // av_frame_get_buffer sizes the planes from the format and dimensions, so they must be set
    // before it is called.
    picture->format = video->pix_fmt;
    picture->width = spec.width;
    picture->height = spec.height;
    if (av_frame_get_buffer(picture.get(), 0) < 0) return Fail(error, "out of memory");

    // At 10 pictures a second this is 22050 / 10 = 2205 samples; a remainder is dropped.
    const int samplesPerFrame = kSoundRate / spec.framesPerSecond;
    // A chunk is capped at one picture's share, so it never runs into the time of the next
    // picture.
    const int chunkSamples = spec.soundChunkSamples > 0 ? std::min(spec.soundChunkSamples, samplesPerFrame) : samplesPerFrame;
    platform::ffmpeg::Frame tone;
    if (sound) {
        tone.reset(av_frame_alloc());
        if (!tone) return Fail(error, "out of memory");
        tone->format = sound->sample_fmt;
        tone->sample_rate = kSoundRate;
        tone->nb_samples = chunkSamples;
        av_channel_layout_copy(&tone->ch_layout, &sound->ch_layout);
        if (av_frame_get_buffer(tone.get(), 0) < 0) return Fail(error, "out of memory");
    }

    for (int i = 0; i < spec.frames; ++i) {
        // The encoder may still hold a reference to the last picture's buffer; painting needs one
        // that belongs to this frame alone.
        if (av_frame_make_writable(picture.get()) < 0) return Fail(error, "out of memory");
        PaintFrame(picture.get(), spec.colours[static_cast<std::size_t>(i) % spec.colours.size()]);
        picture->pts = i;
        if (!Encode(out.get(), video.get(), videoStream, picture.get(), packet.get())) return Fail(error, "encoding failed");
        // The picture's share of the tone, in chunks of chunkSamples.
        for (int first = 0; tone && first < samplesPerFrame; first += chunkSamples) {
            if (av_frame_make_writable(tone.get()) < 0) return Fail(error, "out of memory");
            // The last chunk takes what is left: 2205 samples in chunks of 1000 go out as 1000,
            // 1000 and 205.
            tone->nb_samples = std::min(chunkSamples, samplesPerFrame - first);
            auto* samples = reinterpret_cast<std::int16_t*>(tone->data[0]);
            for (int s = 0; s < tone->nb_samples; ++s) {
                // Time runs from the start of the movie, not of the chunk, so the sine continues
                // without a jump across chunks and pictures. At 10 pictures a second, picture 1
                // begins at 2205 / 22050 = 0.1 s.
                const double t = static_cast<double>(i * samplesPerFrame + first + s) / kSoundRate;
                // A peak of 8000 is about a quarter of the 16-bit range, so the cast cannot
                // overflow.
                samples[s] = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * spec.toneHz * t));
            }
            tone->pts = static_cast<std::int64_t>(i) * samplesPerFrame + first;
            if (!Encode(out.get(), sound.get(), soundStream, tone.get(), packet.get())) return Fail(error, "encoding failed");
        }
    }
    // The null frame makes each encoder give up the packets it still holds. This has to come
    // before the trailer, after which no packet can be written.
    if (!Encode(out.get(), video.get(), videoStream, nullptr, packet.get()) ||
        (sound && !Encode(out.get(), sound.get(), soundStream, nullptr, packet.get())))
        return Fail(error, "encoding failed");
    if (av_write_trailer(out.get()) < 0) return Fail(error, "cannot finish " + path);
    return true;
}

// The declared size goes into the stream's parameters without being compared with the pictures,
// and the picture bytes are not parsed.
bool WritePictureMovie(const std::filesystem::path& file, const PictureMovieSpec& spec, std::string* error)
{
    av_log_set_level(AV_LOG_ERROR);
    if (spec.framesPerSecond < 1 || spec.framesPerSecond > 1000000 || spec.pictures.empty())
        return Fail(error, "a picture movie needs a frame rate and pictures");
    const std::string path = file.string();
    AVFormatContext* rawOut = nullptr;
    if (avformat_alloc_output_context2(&rawOut, nullptr, "avi", path.c_str()) < 0 || !rawOut)
        return Fail(error, "no AVI writer");
    const std::unique_ptr<AVFormatContext, OutputCloser> out(rawOut);
    AVStream* stream = avformat_new_stream(out.get(), nullptr);
    if (!stream) return Fail(error, "out of memory");
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_PNG;
    stream->codecpar->width = spec.declaredWidth;
    stream->codecpar->height = spec.declaredHeight;
    const AVRational rate{1, spec.framesPerSecond};
    stream->time_base = rate;
    if (avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return Fail(error, "cannot write " + path);
    if (avformat_write_header(out.get(), nullptr) < 0) return Fail(error, "cannot write the AVI header");
    const platform::ffmpeg::Packet packet(av_packet_alloc());
    if (!packet) return Fail(error, "out of memory");
    for (std::size_t i = 0; i < spec.pictures.size(); ++i) {
        const auto& picture = spec.pictures[i];
        if (av_new_packet(packet.get(), static_cast<int>(picture.size())) < 0) return Fail(error, "out of memory");
        std::copy(picture.begin(), picture.end(), packet->data);
        packet->pts = packet->dts = static_cast<std::int64_t>(i);
        packet->duration = 1;
        // Each PNG decodes without its neighbours, so every packet is a key frame.
        packet->flags |= AV_PKT_FLAG_KEY;
        packet->stream_index = stream->index;
        // The pts and duration above are in pictures; the stream's time base is read here, after
        // the header, because the muxer may have changed it.
        av_packet_rescale_ts(packet.get(), rate, stream->time_base);
        // Unlike av_interleaved_write_frame, this call leaves the packet's data with the caller,
        // hence the unref that follows. A single stream needs no interleaving.
        if (av_write_frame(out.get(), packet.get()) < 0) return Fail(error, "cannot write a picture");
        av_packet_unref(packet.get());
    }
    if (av_write_trailer(out.get()) < 0) return Fail(error, "cannot finish " + path);
    return true;
}

// The chunk lengths and checksums match the bytes written, so the file is well framed; what falls
// short is the picture data inside IDAT.
std::vector<std::uint8_t> PngDeclaring(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto be32 = [&png](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    const auto chunk = [&](const char* type, const std::vector<std::uint8_t>& body) {
        be32(static_cast<std::uint32_t>(body.size()));
        // The length field counts the body alone, but the checksum covers type and body, so the
        // start is noted after the length has been written.
        const std::size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), body.begin(), body.end());
        // Starting from all ones and inverting the result gives the CRC-32 that PNG uses. For the
        // empty IEND it covers just the four type letters.
        const std::uint32_t crc = av_crc(av_crc_get_table(AV_CRC_32_IEEE_LE), 0xFFFFFFFFu, png.data() + start,
                                         png.size() - start) ^ 0xFFFFFFFFu;
        be32(crc);
    };
    std::vector<std::uint8_t> header;
    // Same byte order as be32, which cannot serve here because it appends to png and not to
    // header. A width of 300 is stored as 00 00 01 2C.
    for (const std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<std::uint8_t>(v >> shift));
    header.insert(header.end(), {8, 2, 0, 0, 0});   // 8-bit RGB, no interlace
    chunk("IHDR", header);
    chunk("IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00});  // the start of a zlib stream, far short of the picture
    chunk("IEND", {});
    return png;
}

}  // namespace datagen
