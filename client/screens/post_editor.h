// The lines of the lobby's post view and editor: 100 lines of at most 80 bytes, the first line shown
// (20 are shown), the line being edited, and what the editor's keys do to them. The caret column
// comes from the edit line and goes back to it; the operations here never read or write past a line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class CPostEditor {
public:
    static constexpr int kMaxLines = 100;
    static constexpr std::size_t kLineSize = 81;      // 80 bytes and a zero
    static constexpr int kLineBytes = 80;
    static constexpr int kTypedLineBytes = 78;        // the edit line's limit while a line is typed
    static constexpr int kShownLines = 20;
    static constexpr int kNothing = -1;               // an operation that changed nothing

    // No lines.
    void Clear();
    // One empty line (a new post).
    void StartEmpty();
    // Received content: every CR or LF ends a line; a line keeps its first 80 bytes (cut on a whole
    // character), at most 100 lines; the view goes to the top.
    void SetContent(std::string_view content);
    // Lines 0..count-1, each followed by CR, with the trailing CRs removed.
    std::string Content() const;

    const char* Line(int index) const;
    char* MutableLine(int index);
    void SetLine(int index, std::string_view text);
    int LineLength(int index) const;
    // Editing needs a line to stand on: an empty post gets one empty line.
    void EnsureLine();

    // ---- the editor's keys; each returns the caret column afterwards, or kNothing ----
    // Enter: the text after the caret becomes a new line below (nothing when 100 lines exist).
    int SplitLine(int caret);
    // Backspace at column 0: the line joins the previous one after a blank, when both are shorter than
    // 80 bytes together.
    int JoinPrevious();
    // Delete at the end of a line: the next line joins it after a blank (same limit).
    bool JoinNext();
    // Ctrl+Y: the current line goes; at least one line is kept.
    int RemoveLine(int caret);
    // Left at column 0 / Right at the line's end: to the end of the previous / start of the next line.
    int StepLeft();
    int StepRight();
    int LineUp(int caret);
    int LineDown(int caret);
    int PageUp(int caret);
    int PageDown(int caret);
    int ToFirstLine(int caret);
    int ToLastLine(int caret);
    // A click at screen line y of the text area (y from 140, 12 pixels a line).
    void ClickLine(int y);

    // ---- scrolling without editing ----
    void ScrollUp();
    void ScrollDown();
    void ScrollPageUp();
    void ScrollPageDown();
    void ScrollHome();
    void ScrollEnd();
    bool CanScrollUp() const { return m_iTopLine > 0; }
    bool CanScrollDown() const { return m_iTopLine < m_iLineCount - kShownLines; }

    char m_aszLines[kMaxLines][kLineSize] = {};
    int m_iTopLine = 0;
    int m_iCurLine = 0;
    int m_iLineCount = 0;

private:
    int LastTop() const;
    int KeepCaret(int caret) const;
    void KeepCurrentShown();
    void InsertLine(int at, std::string_view text);
    void RemoveLineAt(int at);
    // Joins line `second` to line `first` after a blank; false when together they reach 80 bytes.
    bool Join(int first, int second);
};
