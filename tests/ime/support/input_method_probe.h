// A test's view into the input-method object: builds one from a fresh data folder, sends it messages as
// the system does, and reads and sets the state behind the exports.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "ime/core/input_method.h"
#include "tests/support/test_support.h"

struct InputMethodProbe {
    CInputMethod& im;

    char* Text() { return im.m_szText; }
    char* Line() { return im.m_szLine; }
    char* Comp() { return im.m_szComp; }
    char* Tail() { return im.m_szTail; }
    int& Split() { return im.m_iSplit; }
    int& TextCaret() { return im.m_iTextCaret; }
    int& Caret() { return im.m_iCaret; }
    int& Mode() { return im.m_iMode; }
    int& EngineState() { return im.m_iEngineState; }
    int& LenText() { return im.m_iLenText; }
    int& SelAnchor() { return im.m_iSelAnchor; }
    int& CodeCaret() { return im.m_iCodeCaret; }
    int& RunCount() { return im.m_iRunCount; }
    int& ClickX() { return im.m_iClickX; }
    int& LastCand() { return im.m_iLastCand; }
    int& FirstShown() { return im.m_iFirstShown; }
    int& CurSeg() { return im.m_iCurSeg; }
    int& SegCount() { return im.m_iSegCount; }
    int& Widest() { return im.m_iWidest; }
    int* Chosen() { return im.m_aChosen; }
    char* Candidate(int segment, int k) { return im.m_aCand[segment][k]; }
    std::uint8_t* Buffer1() { return im.m_abBuf1; }
    // The key as the tables show it right after the message that let it go.
    void Release(int scan)
    {
        im.m_abPrevKey[scan] = 0x80;
        im.m_abKey[scan] = 0x08;
    }
    int Layout(int point, bool y) const { return y ? im.m_aLayoutY[point] : im.m_aLayoutX[point]; }
    void SetText(const std::string& text)
    {
        std::memset(im.m_szText, 0, sizeof im.m_szText);
        std::memcpy(im.m_szText, text.data(), text.size());
        std::memcpy(im.m_szLine, im.m_szText, sizeof im.m_szLine);
        im.m_iTextCaret = im.m_iCaret = static_cast<int>(text.size());
    }
};
