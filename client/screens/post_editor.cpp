/*
 * Edits a text held as fixed-size line buffers, of which the first m_iLineCount are in use, with a
 * current line and a top line for the scrolled view. The caret column is not kept here: the caller
 * passes it in, and the key operations hand back the new column, or kNothing when they could not
 * act. Text comes in through SetContent or StartEmpty and leaves through Content. The scroll
 * functions at the end move only the view, so the current line can lie outside it until a step
 * brings it back.
 */
#include "client/screens/post_editor.h"

#include <algorithm>
#include <cstring>

#include "client/base/text_field.h"

namespace {

constexpr char kLineEnd = '\r';
constexpr int kLineHeight = 12;
constexpr int kFirstLineY = 140;

bool EndsLine(char c) { return c == '\r' || c == '\n'; }

}  // namespace

void CPostEditor::Clear()
{
    // Leaves no lines at all; StartEmpty is the variant that gives the caret a line to stand on.
    std::memset(m_aszLines, 0, sizeof m_aszLines);
    m_iTopLine = m_iCurLine = m_iLineCount = 0;
}

void CPostEditor::StartEmpty()
{
    Clear();
    m_iLineCount = 1;
}

void CPostEditor::SetContent(std::string_view content)
{
    Clear();
    std::size_t start = 0;
    // The index runs one past the end so that a last line without a line end is also stored. Each
    // line end closes one line, so "a\r\rb" gives "a", "" and "b". Lines beyond kMaxLines are
    // dropped.
    for (std::size_t i = 0; i <= content.size() && m_iLineCount < kMaxLines; ++i) {
        const bool end = i == content.size();
        if (!end && !EndsLine(content[i])) continue;
        // The text after the last line end makes a line only when there is some.
        if (end && i == start) break;
        SetLine(m_iLineCount++, content.substr(start, i - start));
        start = i + 1;
    }
}

std::string CPostEditor::Content() const
{
    // Trailing empty lines are lost with the final line end: "a", "", "" becomes "a\r\r\r" and
    // then "a".
    std::string content;
    for (int i = 0; i < m_iLineCount; ++i) {
        content += Line(i);
        content += kLineEnd;
    }
    while (!content.empty() && content.back() == kLineEnd) content.pop_back();
    return content;
}

const char* CPostEditor::Line(int index) const
{
    return index >= 0 && index < kMaxLines ? m_aszLines[index] : "";
}

char* CPostEditor::MutableLine(int index) { return index >= 0 && index < kMaxLines ? m_aszLines[index] : nullptr; }

void CPostEditor::SetLine(int index, std::string_view text)
{
    // Writing a line does not change m_iLineCount; the callers count it themselves.
    if (index < 0 || index >= kMaxLines) return;
    CopyTextField(m_aszLines[index], kLineSize, text.substr(0, std::min(text.size(), FieldLength(text.data(), text.size()))));
}

int CPostEditor::LineLength(int index) const
{
    return static_cast<int>(FieldLength(Line(index), kLineSize));
}

void CPostEditor::EnsureLine()
{
    if (m_iLineCount > 0) return;
    std::memset(m_aszLines[0], 0, kLineSize);
    m_iLineCount = 1;
}

int CPostEditor::LastTop() const { return std::max(0, m_iLineCount - kShownLines); }

// The limit is the length of the current line, so m_iCurLine must be updated before this is
// called.
int CPostEditor::KeepCaret(int caret) const { return std::clamp(caret, 0, LineLength(m_iCurLine)); }

void CPostEditor::KeepCurrentShown()
{
    // Scrolls by the least amount that brings the current line into view, as the first or the last
    // shown row.
    if (m_iCurLine < m_iTopLine) m_iTopLine = m_iCurLine;
    if (m_iCurLine >= m_iTopLine + kShownLines) m_iTopLine = m_iCurLine - kShownLines + 1;
}

void CPostEditor::InsertLine(int at, std::string_view text)
{
    // Copies from the bottom up so that no line is overwritten before it has moved. The row at
    // m_iLineCount is written, so the caller must have checked that there is room.
    for (int i = m_iLineCount; i > at; --i) std::memcpy(m_aszLines[i], m_aszLines[i - 1], kLineSize);
    std::memset(m_aszLines[at], 0, kLineSize);
    SetLine(at, text);
    ++m_iLineCount;
}

void CPostEditor::RemoveLineAt(int at)
{
    for (int i = at; i + 1 < m_iLineCount; ++i) std::memcpy(m_aszLines[i], m_aszLines[i + 1], kLineSize);
    std::memset(m_aszLines[m_iLineCount - 1], 0, kLineSize);
    --m_iLineCount;
}

bool CPostEditor::Join(int first, int second)
{
    const int a = LineLength(first), b = LineLength(second);
    // The joining space needs a byte too: lengths 3 and 4 make 8, with the space at 3 and the
    // second text from 4. When the result would exceed kLineBytes, both lines stay as they are.
    if (a + b >= kLineBytes) return false;
    char* line = m_aszLines[first];
    line[a] = ' ';
    std::memcpy(line + a + 1, m_aszLines[second], static_cast<std::size_t>(b));
    line[a + 1 + b] = '\0';
    RemoveLineAt(second);
    return true;
}

int CPostEditor::SplitLine(int caret)
{
    if (m_iLineCount >= kMaxLines || m_iCurLine < 0 || m_iCurLine >= m_iLineCount) return kNothing;
    const int at = KeepCaret(caret);
    char* line = m_aszLines[m_iCurLine];
    // The tail needs its own copy, because the next step clears the bytes it comes from.
    const std::string tail(line + at);
    std::memset(line + at, 0, kLineSize - static_cast<std::size_t>(at));
    InsertLine(m_iCurLine + 1, tail);
    ++m_iCurLine;
    if (m_iCurLine >= m_iTopLine + kShownLines) m_iTopLine = std::min(m_iTopLine + 1, kMaxLines - kShownLines);
    return 0;
}

int CPostEditor::JoinPrevious()
{
    if (m_iCurLine <= 0 || m_iCurLine >= m_iLineCount) return kNothing;
    const int old = m_iCurLine;
    // Taken before the join, which lengthens that line; the caret lands just after the inserted
    // space.
    const int caret = LineLength(old - 1) + 1;
    if (!Join(old - 1, old)) return kNothing;
    m_iCurLine = old - 1;
    if (m_iTopLine >= old) m_iTopLine = std::max(0, m_iTopLine - 1);
    return caret;
}

bool CPostEditor::JoinNext()
{
    if (m_iCurLine < 0 || m_iCurLine + 1 >= m_iLineCount) return false;
    return Join(m_iCurLine, m_iCurLine + 1);
}

int CPostEditor::RemoveLine(int caret)
{
    if (m_iCurLine < 0 || m_iCurLine >= m_iLineCount) return kNothing;
    RemoveLineAt(m_iCurLine);
    // Removing the only line leaves one empty line, which keeps the upper limit of the next step
    // at 0 or more.
    EnsureLine();
    m_iCurLine = std::min(m_iCurLine, m_iLineCount - 1);
    m_iTopLine = std::min(m_iTopLine, LastTop());
    KeepCurrentShown();
    return KeepCaret(caret);
}

int CPostEditor::StepLeft()
{
    if (m_iCurLine <= 0) return kNothing;
    --m_iCurLine;
    KeepCurrentShown();
    return LineLength(m_iCurLine);
}

int CPostEditor::StepRight()
{
    if (m_iCurLine + 1 >= m_iLineCount) return kNothing;
    ++m_iCurLine;
    KeepCurrentShown();
    return 0;
}

int CPostEditor::LineUp(int caret)
{
    if (m_iCurLine <= 0) return kNothing;
    --m_iCurLine;
    KeepCurrentShown();
    return KeepCaret(caret);
}

int CPostEditor::LineDown(int caret)
{
    if (m_iCurLine + 1 >= m_iLineCount) return kNothing;
    ++m_iCurLine;
    KeepCurrentShown();
    return KeepCaret(caret);
}

int CPostEditor::PageUp(int caret)
{
    m_iTopLine = std::max(0, m_iTopLine - kShownLines);
    m_iCurLine = std::max(0, m_iCurLine - kShownLines);
    return KeepCaret(caret);
}

int CPostEditor::PageDown(int caret)
{
    m_iTopLine = std::min(m_iTopLine + kShownLines, LastTop());
    // The outer max covers a text without lines, where m_iLineCount - 1 is -1.
    m_iCurLine = std::max(0, std::min(m_iCurLine + kShownLines, m_iLineCount - 1));
    return KeepCaret(caret);
}

int CPostEditor::ToFirstLine(int caret)
{
    m_iCurLine = 0;
    m_iTopLine = 0;
    return KeepCaret(caret);
}

int CPostEditor::ToLastLine(int caret)
{
    m_iCurLine = std::max(0, m_iLineCount - 1);
    m_iTopLine = LastTop();
    return KeepCaret(caret);
}

void CPostEditor::ClickLine(int y)
{
    EnsureLine();
    m_iCurLine = std::clamp(m_iTopLine + (y - kFirstLineY) / kLineHeight, 0, m_iLineCount - 1);
}

void CPostEditor::ScrollUp() { m_iTopLine = std::max(0, m_iTopLine - 1); }

void CPostEditor::ScrollDown()
{
    if (CanScrollDown()) ++m_iTopLine;
}

void CPostEditor::ScrollPageUp() { m_iTopLine = std::max(0, m_iTopLine - kShownLines); }

void CPostEditor::ScrollPageDown() { m_iTopLine = std::min(m_iTopLine + kShownLines, LastTop()); }

void CPostEditor::ScrollHome() { m_iTopLine = 0; }

void CPostEditor::ScrollEnd() { m_iTopLine = LastTop(); }
