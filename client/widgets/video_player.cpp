#include "client/widgets/video_player.h"

int CVideoPlayer::Open(const char* file, int width, int height)
{
    m_nDevice = 0;
    return 0;
}

int CVideoPlayer::Play()
{
    return m_nDevice != 0 ? 1 : 0;
}

void CVideoPlayer::Close()
{
    m_nDevice = 0;
}
