/*
 * Turns a list of notes with absolute times into a single-track MIDI file, and composes a short
 * tune from a seed to feed it. The encoder makes an on and an off event of each note, sorts them
 * by time and stores the distances between them. The track is built before the file header because
 * its length precedes it. The composer draws from its own generator, so it shares no state with
 * other callers.
 */
#include "tools/mkdata/lib/midi_file.h"

#include <algorithm>
#include <tuple>

#include "platform/random.h"

namespace datagen {

namespace {

constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kNoteOff = 0x80;
constexpr std::uint8_t kProgramChange = 0xC0;
constexpr std::uint8_t kMeta = 0xFF;
constexpr std::uint8_t kMetaTempo = 0x51;
constexpr std::uint8_t kMetaEndOfTrack = 0x2F;

void PutU16Be(Bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void PutU32Be(Bytes& out, std::uint32_t v)
{
    // MIDI files store numbers high byte first, hence the falling shift.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A variable-length quantity: seven bits a byte, most significant first, the top bit set on all but the last.
void PutVarLen(Bytes& out, std::uint32_t v)
{
    // Groups are collected lowest first and written out in reverse; five of them hold any 32-bit
    // value. For 480 the groups are 0x60 and 3, written as 0x83 0x60.
    std::uint8_t bytes[5];
    int n = 0;
    do {
        bytes[n++] = static_cast<std::uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v != 0 && n < 5);
    while (n-- > 0) out.push_back(static_cast<std::uint8_t>(bytes[n] | (n > 0 ? 0x80 : 0)));
}

struct Event {
    std::uint32_t tick;
    int order;   // note-offs (0) before note-ons (1) at the same tick
    std::uint8_t status, key, velocity;
};

}  // namespace

Bytes BuildMidiFile(const MidiTune& tune)
{
    Bytes track;
    // Each event in a track must be preceded by its delta time, even when that is zero.
    PutVarLen(track, 0);
    for (const std::uint8_t b : {kMeta, kMetaTempo, std::uint8_t{3}}) track.push_back(b);
    // The tempo takes three bytes, high byte first: 500000 microseconds, or 120 beats a minute,
    // becomes 07 A1 20.
    for (int shift = 16; shift >= 0; shift -= 8) track.push_back(static_cast<std::uint8_t>(tune.microsecondsPerQuarter >> shift));
    for (std::size_t channel = 0; channel < tune.programs.size() && channel < 16; ++channel) {
        PutVarLen(track, 0);
        track.push_back(static_cast<std::uint8_t>(kProgramChange | channel));
        track.push_back(static_cast<std::uint8_t>(tune.programs[channel] & 0x7F));
    }
    std::vector<Event> events;
    for (const MidiNote& n : tune.notes) {
        const std::uint8_t channel = n.channel & 0x0F, key = n.key & 0x7F;
        // A note-on with velocity 0 counts as a note-off in MIDI, so the velocity is held at 1 or
        // more. The masks keep the data bytes below 0x80, where status bytes begin.
        events.push_back({n.tick, 1, static_cast<std::uint8_t>(kNoteOn | channel), key, static_cast<std::uint8_t>(std::clamp<int>(n.velocity, 1, 127))});
        events.push_back({n.tick + n.length, 0, static_cast<std::uint8_t>(kNoteOff | channel), key, 0});
    }
    // Putting offs first lets a key end and start again on the same tick; the other way round, the
    // off would silence the new note.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return std::tie(a.tick, a.order) < std::tie(b.tick, b.order); });
    std::uint32_t now = 0;
    for (const Event& e : events) {
        // Thanks to the sort, e.tick is never below now, so the unsigned difference cannot wrap.
        PutVarLen(track, e.tick - now);
        now = e.tick;
        for (const std::uint8_t b : {e.status, e.key, e.velocity}) track.push_back(b);
    }
    PutVarLen(track, 0);
    for (const std::uint8_t b : {kMeta, kMetaEndOfTrack, std::uint8_t{0}}) track.push_back(b);

    Bytes out;
    PutText(out, "MThd");
    PutU32Be(out, 6);
    PutU16Be(out, 0);   // format 0
    PutU16Be(out, 1);   // one track
    PutU16Be(out, tune.ticksPerQuarter);
    PutText(out, "MTrk");
    PutU32Be(out, static_cast<std::uint32_t>(track.size()));
    PutBytes(out, track);
    return out;
}

MidiTune DemoTune(std::uint32_t seed)
{
    constexpr int kSteps[] = {0, 2, 4, 7, 9, 12, 14, 16};   // a major pentatonic over two octaves' start
    constexpr int kStepCount = static_cast<int>(sizeof kSteps / sizeof kSteps[0]);
    constexpr std::uint8_t kInstruments[] = {0, 4, 11, 24, 40, 56, 73, 80};
    constexpr int kBars = 4, kEighthsPerBar = 8;
    // The seed alone fixes the tune; adding or reordering the draws below would change the melody
    // for a given seed.
    platform::RandomGenerator random(seed * 2654435761u + 1);
    MidiTune tune;
    const std::uint32_t eighth = tune.ticksPerQuarter / 2;
    // At 120 beats a minute the division gives 500000 microseconds a quarter.
    tune.microsecondsPerQuarter = 60000000u / static_cast<std::uint32_t>(90 + random.Next() % 61);   // 90..150 beats a minute
    tune.programs = {kInstruments[random.Next() % 8], 33};   // a melody and a bass
    const int root = 57 + random.Next() % 8;
    int step = random.Next() % kStepCount;
    for (int i = 0; i < kBars * kEighthsPerBar; ++i) {
        // The melody wanders by at most two scale steps at a time, and the clamp holds it at the
        // ends of the table. The step moves even when a rest follows.
        step = std::clamp(step + random.Next() % 5 - 2, 0, kStepCount - 1);
        const bool rest = random.Next() % 6 == 0;
        // Notes stop 4 ticks before the next eighth so that repeated pitches stay apart: at 480
        // ticks a quarter an eighth is 240 and the note lasts 236.
        if (!rest)
            tune.notes.push_back({static_cast<std::uint32_t>(i) * eighth, eighth - 4, 0,
                                  static_cast<std::uint8_t>(root + kSteps[step]), static_cast<std::uint8_t>(80 + random.Next() % 30)});
        if (i % (kEighthsPerBar / 2) == 0) {
            // The bass plays twice a bar, two octaves below the root: i = 0 gives the root, i = 4
            // the fifth seven semitones above, i = 8 the root again.
            const int bassStep = (i / (kEighthsPerBar / 2)) % 2 == 0 ? 0 : 7;
            tune.notes.push_back({static_cast<std::uint32_t>(i) * eighth, 4 * eighth - 8, 1,
                                  static_cast<std::uint8_t>(root - 24 + bassStep), 90});
        }
    }
    return tune;
}

}  // namespace datagen
