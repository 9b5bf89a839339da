// Plays the intro movie of the movie screen. This build has no video decoder: Open reports that the movie
// cannot be played, and the movie screen moves on as it does for a missing file.
#pragma once

class CVideoPlayer {
public:
    // 1 when the movie is open and placed centred in the window; 0 when it cannot be played.
    int Open(const char* file, int width, int height);
    // Starts the movie (1), or 0 without an open movie.
    int Play();
    void Close();

    int m_nDevice = 0;   // 0: closed
};
