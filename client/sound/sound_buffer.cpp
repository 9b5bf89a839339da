/*
 * Owns one wave of the back end from a successful load until it is replaced or the object is
 * destroyed. LoadWav reads the whole file, has ReadWav locate the samples and passes just that
 * part to the back end. The back end must outlive this object, whose destructor calls it.
 */
#include "client/sound/sound_buffer.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "client/sound/wav_reader.h"
#include "platform/paths.h"

CSoundBuffer::~CSoundBuffer()
{
    if (m_pDS && m_pBuffer) m_pDS->DestroyWave(m_pBuffer);
}

bool CSoundBuffer::LoadWav(platform::SoundBackend* ds, const char* file)
{
    if (!ds || !file) return false;
    std::ifstream in(platform::DataPath(file), std::ios::binary);
    if (!in) return false;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<WavData> wav = ReadWav(bytes);
    if (!wav) return false;
    const platform::WaveHandle buffer =
        ds->CreateWave(wav->format, std::span<const std::uint8_t>(bytes).subspan(wav->offset, wav->size));
    if (!buffer) return false;
    // The old wave goes only once its successor exists, and through the back end that made it, so
    // a failed reload keeps the earlier sound.
    if (m_pDS && m_pBuffer) m_pDS->DestroyWave(m_pBuffer);
    m_pDS = ds;
    m_pBuffer = buffer;
    m_nRate = wav->format.samplesPerSecond;
    m_nBytes = static_cast<std::uint32_t>(wav->size);
    return true;
}

void CSoundBuffer::Play(int loop)
{
    if (m_pDS && m_pBuffer) m_pDS->PlayWave(m_pBuffer, loop == 1);
}

void CSoundBuffer::Stop()
{
    if (m_pDS && m_pBuffer) m_pDS->StopWave(m_pBuffer);
}
