// Writer of standard MIDI files (format 0: one track of every channel), and the demo's short tunes: a
// melody over a bass line, a few bars long, made from a seed so each piece of music sounds its own.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/mkdata/lib/data_file.h"

namespace datagen {

struct MidiNote {
    std::uint32_t tick = 0;      // start, in ticks from the beginning
    std::uint32_t length = 0;    // in ticks
    std::uint8_t channel = 0;    // 0..15
    std::uint8_t key = 60;       // 0..127
    std::uint8_t velocity = 96;  // 1..127
};

struct MidiTune {
    std::uint16_t ticksPerQuarter = 96;
    std::uint32_t microsecondsPerQuarter = 500000;
    std::vector<std::uint8_t> programs;   // instrument of channel 0, 1, ...
    std::vector<MidiNote> notes;
};

// "MThd" (format 0, one track, the division) and one "MTrk": tempo, program changes, the notes (at one
// tick, note-offs before note-ons) and the end-of-track event.
Bytes BuildMidiFile(const MidiTune& tune);
// Four bars of eighth notes on a pentatonic scale over a bass on every half bar.
MidiTune DemoTune(std::uint32_t seed);

}  // namespace datagen
