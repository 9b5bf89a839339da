// The lobby's own readers on arbitrary bodies: S_OPTION_LOAD (flag, two packed blocks, four switches),
// the ranking date's text, and received post content followed by editing keys. The first byte chooses
// the reader; after each one the results must hold within their buffers.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/data/lzh_codec.h"
#include "client/screens/lobby_mode.h"
#include "client/screens/option_block.h"
#include "client/screens/post_editor.h"

namespace {

// Turns each broken expectation into an abort, which the fuzzer reports as a crash with its input.
// The first byte modulo 3 sends the body to the option reader, the date formatter or the post
// editor. The first two check their results once, only when the body is accepted, while the editor
// is checked after loading and again after every editing step.
void Check(bool condition)
{
    if (!condition) std::abort();
}

bool Terminated(const char* text, std::size_t size) { return strnlen(text, size) < size; }

// Holds for an empty post too, so the current line is compared only with the array's capacity; the
// editing loop adds the stricter test against the line count.
void CheckPost(const CPostEditor& post)
{
    Check(post.m_iLineCount >= 0 && post.m_iLineCount <= CPostEditor::kMaxLines);
    Check(post.m_iTopLine >= 0 && post.m_iTopLine <= CPostEditor::kMaxLines - CPostEditor::kShownLines);
    Check(post.m_iCurLine >= 0 && post.m_iCurLine < CPostEditor::kMaxLines);
    for (const auto& line : post.m_aszLines) Check(strnlen(line, CPostEditor::kLineSize) <= CPostEditor::kLineBytes);
}

// The content, then one editing step per byte after a zero byte.
void Post(const std::uint8_t* data, std::size_t size)
{
    // Without a zero byte the whole body is content and the loop below runs no steps.
    const std::uint8_t* split = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const std::size_t contentSize = split ? static_cast<std::size_t>(split - data) : size;
    CPostEditor post;
    post.SetContent({reinterpret_cast<const char*>(data), contentSize});
    CheckPost(post);
    // Content may leave no lines, but the loop expects at least one after every step.
    if (post.m_iLineCount == 0) post.EnsureLine();
    int caret = 0;
    for (std::size_t i = contentSize + 1; i < size; ++i) {
        // One byte carries both values: 25 gives step 1 with argument 2, and 255 gives step 3 with
        // argument 21.
        const int step = data[i] % 12;
        const int argument = data[i] / 12;
        int result = CPostEditor::kNothing;
        switch (step) {
        case 0: result = post.SplitLine(caret); break;
        case 1: result = post.JoinPrevious(); break;
        case 2: post.JoinNext(); break;
        case 3: result = post.RemoveLine(caret); break;
        case 4: result = post.StepLeft(); break;
        case 5: result = post.StepRight(); break;
        case 6: result = post.LineUp(argument); break;
        case 7: result = post.LineDown(argument); break;
        case 8: result = post.PageUp(caret); break;
        case 9: result = post.PageDown(caret); break;
        // Arguments 0 to 21 give values from 140 to 392, in steps of 12.
        case 10: post.ClickLine(140 + argument * 12); break;
        default: post.SetLine(post.m_iCurLine, std::string(static_cast<std::size_t>(argument), 'w')); break;
        }
        // Steps that return no caret leave result at kNothing, so the old caret stays and is used
        // by the next step.
        if (result != CPostEditor::kNothing) caret = result;
        Check(caret >= 0 && caret <= CPostEditor::kLineBytes);
        CheckPost(post);
        Check(post.m_iLineCount >= 1 && post.m_iCurLine < post.m_iLineCount);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const std::uint8_t* body = data + 1;
    const std::size_t bodySize = size - 1;
    switch (data[0] % 3) {
    case 0: {
        static CLzhCodec codec;
        COptionValues values;
        if (ReadOptionLoad(body, bodySize, codec, values) != OptionLoadForm::Malformed) {
            for (const int value : {values.iVibration, values.iTeamColour, values.iMusic, values.iEffects})
                Check(value == 0 || value == 1);
        }
        break;
    }
    case 1: {
        char text[GLobbyMode::kRankDateSize];
        // Filled with non-zero bytes so that a missing terminator is caught instead of being
        // hidden by zeros already there.
        std::memset(text, 'x', sizeof text);
        int shown = -1;
        if (FormatRankDate(body, bodySize, 3, text, shown)) {
            Check(Terminated(text, sizeof text));
            // The size test comes first because a body under three bytes has no body[2] to compare
            // with.
            Check(shown >= 0 && (bodySize < 3 || shown <= body[2]));
        }
        break;
    }
    default: Post(body, bodySize); break;
    }
    return 0;
}
