// A message dialog: a picture with a text that a screen pops up; it closes itself when its countdown of
// seconds runs out (or stays until closed when the countdown is -1).
#pragma once

#include "client/render/object_list.h"
#include "client/widgets/widget_ids.h"

class CMsgDialog : public CDrawObject {
public:
    static constexpr int kTextBytes = 128;
    static constexpr int kStays = -1;

    // Title and text (null: empty) are copied, cut to fit on a whole character.
    CMsgDialog(int x, int y, int picture, int countdown, const char* title, const char* text);

    void Draw(CGraphicsManager* graphics) override;
    // One second passed: the countdown runs and, below 0, the dialog is marked finished.
    void Tick() override;

    int m_iX, m_iY;
    char m_szTitle[kTextBytes] = {};
    char m_szText[kTextBytes] = {};
    int m_nPicture;
    int m_nCountdown;
};
