// One wave sound of the effect list, kept under its sound id (type id = id / 1000, sub id = id % 1000).
#pragma once

#include <cstdint>

#include "platform/sound_backend.h"

class CSoundBuffer {
public:
    explicit CSoundBuffer(int id) : m_iTypeId(id / 1000), m_iSubId(id % 1000) {}
    ~CSoundBuffer();
    CSoundBuffer(const CSoundBuffer&) = delete;
    CSoundBuffer& operator=(const CSoundBuffer&) = delete;

    // Loads a .wav file (a game path) into a buffer of the back end. Any failure leaves the sound without
    // buffer: playing it does nothing.
    bool LoadWav(platform::SoundBackend* ds, const char* file);
    // Starts the sound from its beginning (it stops first if it plays), looping when `loop` is 1.
    void Play(int loop);
    void Stop();

    int m_iTypeId;
    int m_iSubId;
    platform::SoundBackend* m_pDS = nullptr;
    platform::WaveHandle m_pBuffer = 0;
    std::uint32_t m_nRate = 0;    // samples per second
    std::uint32_t m_nBytes = 0;   // bytes of sample data
};
