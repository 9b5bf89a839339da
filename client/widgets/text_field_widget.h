// A game-drawn text field. While it has the focus it mirrors the edit host's text and caret; otherwise it
// shows its own copy. Password fields show one star per byte.
#pragma once

#include "client/widgets/edit_host.h"
#include "client/render/object_list.h"
#include "client/widgets/widget_ids.h"

class CTextField : public CDrawObject {
public:
    enum State { kIdle = 0, kFocused = 2 };
    static constexpr int kTextBytes = 1024;
    static constexpr int kLongLimit = 256;     // limits from here on are taken as the default below
    static constexpr int kDefaultLimit = 20;
    static constexpr int kCharWidth = 6;

    // list: the field list that holds it (its Tab order).
    CTextField(int id, int x, int y, int picture, int caretPicture, int limit, int password, CEditHost* host,
               const CObjectList* list = nullptr);

    void FocusIn();
    void FocusOut();
    // Ids of the following / preceding field in Tab order (wrapping); -1 when this is the only field.
    int NextFieldId() const;
    int PrevFieldId() const;
    int IsLast() const;
    // Takes over the edit host's text.
    void CopyFromHost();
    void SetText(const char* text);

    void Draw(CGraphicsManager* graphics) override;

    int m_iX, m_iY;
    char m_szText[kTextBytes] = {};
    int m_nState = kIdle;
    int m_nPicture;
    int m_nCaretPicture;
    int m_nLimit;
    int m_bPassword;
    CEditHost* m_pHost;
    const CObjectList* m_pList;
};
