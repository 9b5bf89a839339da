// The lines of the post editor on their own: content in and out, and what the keys do at the edges.
#include <gtest/gtest.h>

#include <string>

#include "client/screens/post_editor.h"

namespace {

// Drives a CPostEditor directly, with no application around it. The helper gives exactly count
// numbered lines, because a carriage return at the very end opens no further line. The tests then
// place the caret line and the top line by hand, call an editing or moving method and check text,
// line count and positions together, since one edit can shift all of them.
CPostEditor WithLines(int count, const std::string& text = "line")
{
    CPostEditor post;
    std::string content;
    for (int i = 0; i < count; ++i) content += text + std::to_string(i) + "\r";
    post.SetContent(content);
    return post;
}

TEST(PostEditor, ContentSplitsOnEveryLineEndAndJoinsWithCarriageReturns)
{
    struct Row {
        std::string in;
        int lines;
        std::string out;
    };
    // A CR LF pair counts as two line ends, so the first row has an empty line in the middle.
    // Empty lines at the end count in m_iLineCount but are left out of Content: the last row has
    // three lines and gives back two.
    const Row rows[] = {
        {"a\r\nb", 3, "a\r\rb"},
        {"a\r", 1, "a"},
        {"", 0, ""},
        {"\n\n", 2, ""},
        {"x\ny\r\r", 3, "x\ry"},
    };
    for (const Row& row : rows) {
        CPostEditor post;
        post.SetContent(row.in);
        EXPECT_EQ(post.m_iLineCount, row.lines) << row.in;
        EXPECT_EQ(post.Content(), row.out) << row.in;
    }
}

TEST(PostEditor, LinesAreCutOnAWholeCharacter)
{
    CPostEditor post;
    post.SetContent(std::string(79, 'a') + "\xB0\xA1" + "b");
    EXPECT_EQ(post.LineLength(0), 79) << "the two-byte character would pass 80 bytes";
}

TEST(PostEditor, EnterAtTheHundredthLineDoesNothing)
{
    CPostEditor post = WithLines(100);
    post.m_iCurLine = 50;
    EXPECT_EQ(post.SplitLine(2), CPostEditor::kNothing);
    EXPECT_EQ(post.m_iLineCount, 100);

    CPostEditor shown = WithLines(30);
    shown.m_iCurLine = 19;
    EXPECT_EQ(shown.SplitLine(2), 0);
    EXPECT_EQ(shown.m_iCurLine, 20);
    EXPECT_EQ(shown.m_iTopLine, 1) << "the new line fell below the twenty shown";
    EXPECT_STREQ(shown.Line(19), "li");
    EXPECT_STREQ(shown.Line(20), "ne19");
}

TEST(PostEditor, JoinAtTheTopLineScrollsUp)
{
    CPostEditor post = WithLines(30);
    post.m_iTopLine = post.m_iCurLine = 5;
    // The join puts a space between the two texts and returns the caret column after it: 5 + 1 =
    // 6.
    EXPECT_EQ(post.JoinPrevious(), 6);
    EXPECT_STREQ(post.Line(4), "line4 line5");
    EXPECT_EQ(post.m_iCurLine, 4);
    EXPECT_EQ(post.m_iTopLine, 4);
    EXPECT_EQ(post.m_iLineCount, 29);
    EXPECT_STREQ(post.Line(29), "") << "the freed last line is empty";
}

TEST(PostEditor, RemovingLinesKeepsOneAndTheCurrentLineInside)
{
    CPostEditor post = WithLines(2);
    post.m_iCurLine = 1;
    post.RemoveLine(0);
    EXPECT_EQ(post.m_iLineCount, 1);
    EXPECT_EQ(post.m_iCurLine, 0);
    // Removing the only line empties it instead, so the caret still has a line to stand on.
    post.RemoveLine(0);
    EXPECT_EQ(post.m_iLineCount, 1);
    EXPECT_STREQ(post.Line(0), "");
}

TEST(PostEditor, PagingAndScrollingStayWithinTheLines)
{
    CPostEditor post = WithLines(45);
    // "line20" has six characters, so column 99 becomes 6.
    EXPECT_EQ(post.PageDown(99), 6) << "the caret stays within the line";
    EXPECT_EQ(post.m_iTopLine, 20);
    EXPECT_EQ(post.m_iCurLine, 20);
    post.PageDown(0);
    // With 45 lines and twenty shown, the top line stops at 25, while the caret still moves on by
    // twenty until the last line, 44.
    EXPECT_EQ(post.m_iTopLine, 25);
    EXPECT_EQ(post.m_iCurLine, 40);
    post.PageDown(0);
    EXPECT_EQ(post.m_iCurLine, 44);
    post.ToFirstLine(0);
    EXPECT_EQ(post.m_iTopLine, 0);
    post.ScrollEnd();
    EXPECT_EQ(post.m_iTopLine, 25);
    EXPECT_FALSE(post.CanScrollDown());
    post.ScrollDown();
    EXPECT_EQ(post.m_iTopLine, 25);

    CPostEditor empty;
    empty.ClickLine(400);
    EXPECT_EQ(empty.m_iLineCount, 1);
    EXPECT_EQ(empty.m_iCurLine, 0);
}

}  // namespace
