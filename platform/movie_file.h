// A movie file read with FFmpeg's libraries: its picture track decoded frame by frame and scaled to a
// chosen size, and its sound track decoded whole into 16-bit stereo samples. What stands in for the
// system's video device (the intro movie). Window thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

inline constexpr int kMovieSampleRate = 44100;   // the sound track's samples: stereo, 16 bits, this rate
inline constexpr int kMovieSampleBytes = 4;      // one stereo sample
// A sound track longer than this (five minutes) is cut: what is kept is held in memory.
inline constexpr std::size_t kMaxMovieSoundBytes = std::size_t{kMovieSampleRate} * kMovieSampleBytes * 300;
// A sound track in more chunks than this is not a movie's (five minutes in chunks of 3 ms): each chunk
// costs the reader a step however little it holds.
inline constexpr std::size_t kMaxMovieSoundChunks = 100000;
// A movie file larger than this is not an intro movie.
inline constexpr std::uint64_t kMaxMovieFileBytes = std::uint64_t{1} << 30;
// The largest picture a movie may declare or decode; anything bigger is not an intro movie and would
// cost its size in memory.
inline constexpr int kMaxMoviePictureWidth = 1024;
inline constexpr int kMaxMoviePictureHeight = 768;

struct MovieFrame {
    std::uint32_t timeMs = 0;            // when it is shown, from the movie's start
    std::vector<std::uint8_t> rgb;       // width x height pixels of R, G, B
};

class MovieFile {
public:
    ~MovieFile();
    MovieFile(const MovieFile&) = delete;
    MovieFile& operator=(const MovieFile&) = delete;

    // Opens a movie with a picture track, whose frames come scaled to width x height (1 to 4096 each);
    // null with `error` when the file is missing, is not a regular file (a link is not followed) of at most
    // kMaxMovieFileBytes in the AVI container, holds no picture track of at most kMaxMoviePictureWidth x
    // kMaxMoviePictureHeight that can be decoded, or a sound track of more than kMaxMovieSoundChunks
    // chunks. The file is opened once; its sound track is decoded here.
    static std::unique_ptr<MovieFile> Open(const std::string& path, int width, int height, std::string* error);

    // The next frame of the picture track, in time order; false at its end (or when it cannot be read
    // further, a picture is larger than the limit or its time goes back before the one before).
    bool NextFrame(MovieFrame& out);
    // The sound track, little-endian stereo 16-bit at kMovieSampleRate; empty when there is none.
    const std::vector<std::uint8_t>& Sound() const;
    std::uint32_t SoundMs() const;
    // The time a frame stays shown when the next one's time is not known yet.
    std::uint32_t FrameIntervalMs() const;
    int Width() const;
    int Height() const;

private:
    struct Impl;
    explicit MovieFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
