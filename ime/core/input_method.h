// The input-method library's one object: the edit line and its composition, the candidate window, the
// mode icon and their buffers, the library's pictures and glyph fonts, and the key tables of the
// messages a host forwards. The exports of libwenlex.so reach it and nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ime/base/resource/glyph_font.h"
#include "ime/base/resource/picture.h"
#include "ime/engines/engine_profile.h"
#include "platform/window_messages.h"

class CInputMethod {
public:
    // Input modes.
    static constexpr int kModeLatinCapitals = 1;
    static constexpr int kModeLatinSmall = 2;
    static constexpr int kModeRadical = 3;
    static constexpr int kModePhonetic = 4;

    static constexpr int kTextSize = 128;          // every text buffer; at most 127 bytes of text
    static constexpr int kSegments = 100;
    static constexpr int kCandidates = 500;        // candidates a segment
    static constexpr int kCandidateSize = 64;
    static constexpr int kCodeTableSize = 100;
    static constexpr int kSyllableSize = 8;
    static constexpr int kPageSize = 9;            // candidates a page of the candidate window

    // Buffer 1: edit line and candidate window; buffer 2: mode icon; buffer 3: a strip of two rows.
    static constexpr int kBuffer1Width = 640;
    static constexpr int kBuffer1Height = 129;
    static constexpr int kBuffer2Width = CPicture::kIconSize;
    static constexpr int kBuffer2Height = CPicture::kIconSize;
    static constexpr int kBuffer3Width = 640;
    static constexpr int kBuffer3Height = 2;

    // The eight pictures ime1..ime8 by index.
    static constexpr int kPictureCount = 8;
    static constexpr int kPicWindowBackground = 0;
    static constexpr int kPicWindowEdge = 1;
    static constexpr int kPicArrowDown = 2;   // more candidates below
    static constexpr int kPicArrowUp = 3;     // more candidates above
    static constexpr int kPicFirstModeIcon = 4;   // icons of modes 1..4

    // Layout points.
    static constexpr int kLayoutPoints = 9;
    static constexpr int kLayoutIcon = 0;
    static constexpr int kLayoutEdit = 1;
    static constexpr int kLayoutSegment = 2;
    static constexpr int kLayoutWindow = 3;
    static constexpr int kLayoutEntries = 4;
    static constexpr int kLayoutPageLabel = 5;
    static constexpr int kLayoutWidth = 6;
    static constexpr int kLayoutArrowUp = 7;
    static constexpr int kLayoutArrowDown = 8;

    // Underline kinds.
    static constexpr int kUnderlineComposition = 1;
    static constexpr int kUnderlineSegment = 2;

    struct CodeTableEntry {
        char text[16];   // converted text
        char code[16];   // the key code that produced it
    };
    struct Underline {
        std::int32_t kind;
        std::int32_t x;
        std::int32_t y;
        std::int32_t width;
    };

    CInputMethod() = default;
    ~CInputMethod();
    CInputMethod(const CInputMethod&) = delete;
    CInputMethod& operator=(const CInputMethod&) = delete;

    // --- Set-up (exports) ---
    int Init(std::intptr_t hwnd);
    int SetPos(int x0, int y0, int editX, int editY);
    int SetColor(int c0, int c1, int c2, int c3, int c4);
    int SetLenText(int n);
    int SetOnOff(int on);
    int OnOff() const { return m_bOn; }
    int SetMode(int mode);

    // --- Message entry (export Wenlex_Get_WndProc) ---
    int OnMessage(std::intptr_t hwnd, std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam);

    // --- Text and caret (exports) ---
    int SetText(const char* text);
    const char* GetText();
    int ClearText();
    int GetPosCaret();
    int SetPosCaret(int pos);
    int SelectionStart() const { return m_iSelStart; }
    int SelectionEnd() const { return m_iSelEnd; }
    const char* SelectedText() const { return m_szSelText; }
    int EngineState() const { return m_iEngineState; }
    int StateEnter() const { return (m_szComp[0] == '\0' && m_iEngineState == 0) ? 1 : 0; }
    const std::int32_t* Underlines() const { return &m_aUnderline[0].kind; }

    // --- Glyphs, buffers and geometry (exports) ---
    const CGlyphFont& Font() const { return m_Font; }
    const std::uint8_t* Buffer1() const { return m_abBuf1; }
    const std::uint8_t* Buffer2() const { return m_abBuf2; }
    const std::uint8_t* Buffer3() const { return m_abBuf3; }
    int Width1Put() const { return m_aLayoutX[kLayoutWidth] + 16; }
    std::int64_t PosEdit() const;
    std::int64_t Pos1() const;
    std::int64_t Pos2() const;

    // --- The active key handler's reading window (exports) ---
    int KeyState4() const;
    const std::uint8_t* KeyBuffer4() const;
    std::int64_t KeyPos4() const;
    int KeyWidth4() const;
    int KeyHeight4() const;

    // --- Edit line, clipboard and candidate window ---
    void EditKeys();
    void LatinEditKeys();
    void InitClipboard();
    void CopyToClipboard(const char* text);
    void PasteFromClipboard();
    void PlaceCandidateWindow();
    void DrawCandidateWindow();

    // --- Key tables, mode switch and the Latin modes ---
    int IsKeyDown(int scan) const { return m_abKey[scan & 0xFF]; }
    int IsKeyReleased(int scan) const
    {
        return ((m_abKey[scan & 0xFF] & 0x80) == 0 && (m_abPrevKey[scan & 0xFF] & 0x80) != 0) ? 1 : 0;
    }
    void SaveKeys();
    int SwitchMode();
    void LatinCapitalsKey();
    void LatinSmallKey();

    // --- Composition engines: radical-code (mode 3) and phonetic (mode 4) ---
    void DispatchRadicalKey();
    void RadicalComposeKey();
    void RadicalSegmentKey();
    void RadicalLookupCandidates();
    void RadicalChooseCandidate();
    void RadicalCandidateWindowKey();
    int RadicalAssociatedPhrases();
    void RadicalAssociatedWindowKey();
    void DispatchPhoneticKey();
    void PhoneticComposeKey();
    void PhoneticSegmentKey();
    void PhoneticLookupCandidates();
    void PhoneticChooseCandidate();
    void PhoneticCandidateWindowKey();
    int PhoneticAssociatedPhrases();
    void PhoneticAssociatedWindowKey();
    // Shared by both engines.
    void CompositionCaretKeys();
    void UpdateCompositionHighlight();
    void LayoutSegments();
    void SettleKeyHandlers();

    // Shown line := committed text + composition (+ the tail while the split state is 2 or 3), at most
    // 127 bytes, whole characters.
    void RebuildLine();
    // Split states 2 and 3: the committed text was cut at the caret and the text after it waits aside.
    bool TailAside() const { return m_iSplit == 2 || m_iSplit == 3; }

    // Places on the screen are kept within these, so that no layout sum overflows.
    static constexpr int kMinPlace = -32768;
    static constexpr int kMaxPlace = 32767;

private:
    Surface8 Buffer1Surface() { return Surface8{m_abBuf1, kBuffer1Width, kBuffer1Height}; }
    // Layout points 3 to 8 from the edit line, the current segment and the widest candidate;
    // `arrowUpY` is layout y 7.
    void SetWindowLayout(int arrowUpY);
    void DrawModeIcon(int picture);
    void FillBuffer3();

    // Edit line and message entry helpers.
    friend struct InputMethodProbe;   // tests look at the object's state
    void EditLineKeys(bool latin);
    void PasteAtCaret();
    void TypeLatinKey();
    void AdvanceMode();
    void ReleaseHandlerKeys(int mode);
    // Hands the key handler of `mode` a message that it only enters in its key table.
    void RecordHandlerKey(int mode, std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam);
    // Ends an open composition: commits it (a follow-up that was only offered is dropped) or drops it,
    // joins a tail held aside, and leaves the engine composing with no codes. True when something was
    // open.
    bool CloseComposition(bool commit);
    // Bytes the shown line can still take: the length limit (127 at most) less the committed text, the
    // composition and a tail held aside. Committed text and composition together never pass it, so no
    // commit and no tail join ever cuts what was typed.
    int LineRoom() const;
    // True when `bytes` more fit the line (or it shrinks); otherwise the change is refused with the beep.
    bool FitsLine(int bytes) const;
    // Makes candidate k the segment's choice and rebuilds the composition, unless the line cannot take it.
    bool Choose(int segment, int k);
    void RunWindowStep();
    // Composition := the chosen candidate of every segment; shown line and carets follow.
    void RebuildFromChoices();
    int m_bBackspacePhase = 0;   // a held Backspace in the Latin modes acts on every second message

    // The composition engine, one code path for both methods; the profile says what differs.
    void DispatchKey(const EngineProfile& engine);
    void ComposeKey(const EngineProfile& engine);
    void SegmentKey(const EngineProfile& engine);
    bool LookupCandidates(const EngineProfile& engine);
    void ChooseCandidate(const EngineProfile& engine);
    void CandidateWindowKey(const EngineProfile& engine);
    int AssociatedPhrases(const EngineProfile& engine);
    void AssociatedWindowKey(const EngineProfile& engine);
    void InsertConfirmedCode(const EngineProfile& engine);
    void InsertSymbol(char symbol);
    void StartSymbolComposition(char symbol);
    void SplitAtCaret();
    void JoinTail();
    void ShowComposition();
    void DirectCommit();
    void CommitWithLearning(const EngineProfile& engine);
    void FinishConversion(const EngineProfile& engine);
    void CommitAndTypeOn(const EngineProfile& engine);
    void CommitAndStartSymbol(const EngineProfile& engine, char symbol);
    void CloseFollowUps(const EngineProfile& engine);
    void DropComposition();
    void ClearCodesWhenEmpty();
    void RebuildCodeSlots();
    int CodeSlotLength(int compPos) const;
    struct CodeUnit {
        static constexpr int kSingleByte = -2;
        static constexpr int kNoCode = -1;
        int pos;
        int length;
        int entry;   // code-table entry, or one of the two above
    };
    std::vector<CodeUnit> CodeUnits() const;
    CodeTableEntry* FreeCodeTableEntry();
    void MeasureSegment();
    void MoveChoice(int scan);
    void MoveChoiceKeys();
    char ReleasedSymbol(std::span<const EngineKey> plain) const;
    bool AnyReleased(std::span<const int> scans) const;
    bool CtrlHeld() const;
    void DrawWindowFrame();
    void SelectSegment();

    // Members in the object's order; see the library's description of each.
    int m_iTypedLen = 0;
    int m_iRunCount = 0;
    CodeTableEntry m_aCodeTable[kCodeTableSize] = {};
    Underline m_aUnderline[kSegments] = {};
    int m_bOn = 0;
    std::string m_aCodeSlots[kTextSize];   // any length: a composition can carry long codes
    std::uint8_t m_abColor[5] = {};
    int m_iSegX = 0;
    int m_iSegCount = 0;
    int m_iCurSeg = 0;
    int m_iLastCand = 0;
    int m_iFirstShown = 0;
    char m_aCand[kSegments][kCandidates][kCandidateSize] = {};
    int m_aChosen[kSegments] = {};
    int m_iEngineState = 0;
    int m_iWidest = 0;
    std::uint8_t m_abBuf1[kBuffer1Width * kBuffer1Height] = {};
    std::uint8_t m_abBuf2[kBuffer2Width * kBuffer2Height] = {};
    std::uint8_t m_abBuf3[kBuffer3Width * kBuffer3Height] = {};
    std::intptr_t m_hWnd = 0;
    CPicture m_aPicture[kPictureCount];
    char m_szLine[kTextSize] = {};
    char m_szText[kTextSize] = {};
    char m_szComp[kTextSize] = {};
    char m_szTail[kTextSize] = {};
    int m_iCaret = 0;
    int m_iTextCaret = 0;
    int m_iCompCaret = 0;
    int m_iTailLen = 0;
    int m_iSplit = 0;
    char m_szCode[kTextSize] = {};
    int m_iCodeCaret = 0;
    int m_iMode = 0;
    int m_aLayoutX[kLayoutPoints] = {};
    int m_aLayoutY[kLayoutPoints] = {};
    CGlyphFont m_Font;
    int m_iClickX = 0;
    int m_iClickY = 0;
    int m_iLenText = 0;
    std::uint8_t m_abKey[256] = {};
    std::uint8_t m_abPrevKey[256] = {};
    int m_iSelAnchor = 0;
    int m_iSelStart = 0;
    int m_iSelEnd = 0;
    char m_szSelText[kTextSize] = {};
    int m_bInit = 0;
    int m_bFull = 0;
    int m_iClipFormat = 0;
    char m_szPaste[kTextSize] = {};
    char m_aSyllables[kSegments][kSyllableSize] = {};
};
