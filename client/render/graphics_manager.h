// The client's only renderer: the span frame (CSpanCompositor) with the picture store, primitives, fonts
// and text, colour tables, palettes and the composition of the frame into the display's locked surface.
// Every drawing call inserts spans; nothing touches a pixel until the frame is composed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/render/client_fonts.h"
#include "client/render/colour_tables.h"
#include "client/base/colours.h"
#include "client/render/palette.h"
#include "client/render/picture_rotation.h"
#include "client/render/span_compositor.h"
#include "client/render/surface_format.h"

class CDrawObject;
class CGlyphSource;
class CLzhCodec;
class CObjectList;
class CPictureFrame;

class CGraphicsManager : public CSpanCompositor {
public:
    static constexpr int kBlendTableBytes = 65536;
    static constexpr int kBlendTables = 3;
    static constexpr int kMaxTextLength = 1022;   // longest length DrawText takes

    // Codec A unpacks every picture bank but 900 and the palettes, codec B bank 900. The surface format
    // (the application passes DisplaySurfaceFormat() once the display exists) selects the output state;
    // an empty frame is begun. The rotation tables are read separately
    // (LoadRotationTables), so that a missing tfdata.dat is the caller's error to report.
    CGraphicsManager(CLzhCodec* pCodecA, CLzhCodec* pCodecB, int width, int height,
                     const SurfaceFormat& format = {});
    ~CGraphicsManager();

    // ---- composition into the locked surface (pointer to line 0, pitch in bytes) ----
    void ComposeFrame(void* surface, int pitch);
    void ComposeFrameFlipped(void* surface, int pitch);             // picture upside down
    void ComposeFrameWave(void* surface, int pitch, int phaseStep);
    void ComposeFrameFlippedWave(void* surface, int pitch, int phaseStep);
    // Odd lines from 2 x shift further down, even lines from 2 x shift further up; lines with no source
    // are cleared. The screen transition.
    void ComposeFrameShifted(void* surface, int pitch, int shift);
    // The application's spectating flag: while it is nonzero the brightness tables are bypassed.
    void BindSpectatingFlag(const int* pSpectating) { m_pSpectating = pSpectating; }

    // ---- colours and palettes ----
    static std::uint16_t MakeColor(int r, int g, int b) { return MakeColor565(r, g, b); }
    void SetBrightness(int percent) { m_Tables.SetBrightness(percent); }
    int OutputState() const { return m_Tables.m_iOutputState; }
    const CColourTables& Tables() const { return m_Tables; }
    // Reads a .pal file of the data folder: the palette and, for kinds 1 and 2, the blend tables. 0 when
    // the file is missing or damaged (palette and blend tables then stay as they were), else 1.
    int LoadColorTable(const std::string& fileName);
    Palette256 m_aPalette{};
    std::vector<std::uint8_t> m_abyBlend;   // three 256 x 256 tables

    // ---- picture store ----
    // Loads every frame of a picture file of the data folder at ids baseId, baseId + 1, ...; an id
    // already present keeps its frame. Returns the file's frame count; 0 when the file is missing or
    // damaged (then nothing is loaded).
    int LoadPictureFile(int baseId, const std::string& fileName);
    // Removes the frames firstId, firstId + 1, ... up to the first id that is not loaded.
    void UnloadPictures(int firstId);
    void RemovePicture(CPictureFrame* frame);
    CPictureFrame* FindPicture(int id) const;
    // Takes a frame into the store under its id; null (and the frame deleted) when the id is taken.
    CPictureFrame* AddPicture(std::unique_ptr<CPictureFrame> frame);

    // ---- picture drawing (alternate: use the frame's alternate plane when it has one) ----
    void DrawPicture(int id, int x, int y, std::uint16_t depth, int alternate, CDrawObject* owner);
    // Every pixel averaged 50/50 with the colour.
    void DrawPictureBlended(int id, int x, int y, std::uint16_t colour, std::uint16_t depth, int alternate,
                            CDrawObject* owner);
    // Level 0 draws nothing, 4 the picture opaque at depth 65535; 1 to 3 darken what lies under a span
    // frame's visible pixels (a shadow) or lay a raw frame over what lies under it as an overlay.
    void DrawPictureTranslucent(int id, int x, int y, int level, int alternate, CDrawObject* owner);
    // A raw frame turned by `angle` steps (about one degree each, counterclockwise); the key colour is
    // left out. Draws nothing before the rotation tables are read.
    void DrawPictureRotated(int id, int x, int y, int angle, std::uint16_t depth, CDrawObject* owner);

    // Row routines: rows above line 0 and at or below the frame height are skipped.
    void DrawRawRows(int x, int y, const std::uint16_t* pixels, int width, int height, std::uint16_t depth,
                     CDrawObject* owner);
    void DrawRawRowsBlended(int x, int y, const std::uint16_t* pixels, int width, int height,
                            std::uint16_t colour, std::uint16_t depth, CDrawObject* owner);
    // count rows; target row k shows source row trunc(k x sourceRows / count), the step summed in single
    // precision; target rows above line 0 are skipped without advancing the source.
    void DrawRawRowsScaled(int x, int y, const std::uint16_t* pixels, int width, int sourceRows, int count,
                           std::uint16_t depth, CDrawObject* owner);
    void DrawRawRowsTranslucent(int x, int y, const std::uint16_t* pixels, int width, int height, int level,
                                CDrawObject* owner);
    // Span planes: height row records (u16 row bytes, u16 span count, spans of u16 x, u16 n, n pixels).
    void DrawSpanRows(int x, int y, const std::uint16_t* rows, int width, int height, std::uint16_t depth,
                      CDrawObject* owner);
    void DrawSpanRowsBlended(int x, int y, const std::uint16_t* rows, int width, int height,
                             std::uint16_t colour, std::uint16_t depth, CDrawObject* owner);
    void DrawSpanRowsShaded(int x, int y, const std::uint16_t* rows, int width, int height, int level,
                            CDrawObject* owner);

    // ---- rotation ----
    // Reads tfdata.dat and runs the rotation self-test (bullet01.i16 against prtest.dat), which sets
    // m_bRotateOk. False only when tfdata.dat is missing or short: the caller tells the player ("File is
    // not correct. Please run again.") and ends the program. On 5-5-5 output nothing is read, the result
    // is true and m_bRotateOk stays 0.
    bool LoadRotationTables();
    bool HasRotationTables() const { return m_pAngles != nullptr; }
    // Whether this output reads the rotation tables at all (5-5-5 output does not).
    bool NeedsRotationTables() const { return !m_bOutput555; }
    void SetRotationTables(const RotationTables& tables);
    int m_bRotateOk = 0;

    // ---- primitives (solid runs of one colour) ----
    void DrawPixel(int x, int y, std::uint16_t colour, std::uint16_t depth, CDrawObject* owner);
    void DrawHLine(int x, int y, int length, std::uint16_t colour, std::uint16_t depth, CDrawObject* owner);
    void DrawVLine(int x, int y, int length, std::uint16_t colour, std::uint16_t depth, CDrawObject* owner);
    void DrawLine(int x0, int y0, int x1, int y1, std::uint16_t colour, std::uint16_t depth, CDrawObject* owner);
    void FillBox(int x, int y, int width, int height, std::uint16_t colour, std::uint16_t depth,
                 CDrawObject* owner);
    void FillCircle(int cx, int cy, int r, std::uint16_t colour, std::uint16_t depth, CDrawObject* owner);
    // Levels 0 and 4 do nothing; otherwise what is already there composes averaged 50/50 with the colour.
    void ShadeBox(int x, int y, int width, int height, std::uint16_t colour, std::uint8_t level,
                  CDrawObject* owner);

    // ---- fonts and text ----
    void LoadFonts() { m_Fonts.LoadFonts(); }
    CClientFonts& Fonts() { return m_Fonts; }
    // The input-method library's glyphs (8 x 16 single bytes, 16 x 16 double-byte characters); without a
    // source those glyphs are blank and text still advances.
    void SetGlyphSource(const CGlyphSource* pSource) { m_pGlyphSource = pSource; }

    // Glyph rasterisers: each row's set bits become solid runs.
    void DrawGlyph16x16(int x, int y, std::uint16_t colour, const std::uint8_t* glyph, std::uint16_t depth,
                        CDrawObject* owner);
    void DrawGlyph12x12(int x, int y, std::uint16_t colour, const std::uint8_t* glyph, std::uint16_t depth,
                        CDrawObject* owner);
    void DrawGlyph8x16(int x, int y, std::uint16_t colour, const std::uint8_t* glyph, std::uint16_t depth,
                       CDrawObject* owner);
    void DrawGlyph8x8(int x, int y, std::uint16_t colour, const std::uint8_t* glyph, std::uint16_t depth,
                      CDrawObject* owner);

    // Text: (x, y) is the top-left corner of the first glyph. A byte with the top bit set starts a
    // two-byte character; a lead byte without its trail byte ends the text.
    // Double-byte characters 12 x 12 at advance 12, other bytes 8 x 16 at advance 6. With length > 0 only
    // that many bytes (more than 1022: nothing is drawn).
    void DrawText(int x, int y, const char* text, std::uint16_t colour, std::uint16_t depth, CDrawObject* owner,
                  int length = 0);
    // Double-byte characters 12 x 12 at advance 16, other bytes 8 x 16 at advance 8.
    void DrawTextWide(int x, int y, const char* text, std::uint16_t colour, std::uint16_t depth,
                      CDrawObject* owner);
    // Double-byte characters 16 x 16 at advance 12, other bytes 8 x 16 at advance 6; "&&" starts a new
    // line 14 lower.
    void DrawTextLarge(int x, int y, const char* text, std::uint16_t colour, std::uint16_t depth,
                       CDrawObject* owner);
    // Every byte one 8 x 8 glyph of Eng.fnt at advance 8.
    void DrawTextSmall(int x, int y, const char* text, std::uint16_t colour, std::uint16_t depth,
                       CDrawObject* owner);
    // The room's chat entry line: as DrawText without a length limit.
    void DrawEditLine(int x, int y, const char* text, std::uint16_t colour, std::uint16_t depth,
                      CDrawObject* owner);

    // Wave phase counters of ComposeFrameWave (0) and ComposeFrameFlippedWave (1), for the whole run.
    std::array<int, 2> m_aiWavePhase{};

private:
    enum class TextStyle { Normal, Wide, Large, Small };
    void DrawTextBytes(int x, int y, const char* text, std::size_t length, std::uint16_t colour,
                       std::uint16_t depth, CDrawObject* owner, TextStyle style);
    template <typename RowBits>
    void DrawGlyphRows(int x, int y, int rows, int width, RowBits rowBits, std::uint16_t colour,
                       std::uint16_t depth, CDrawObject* owner);
    template <typename SourceLine>
    void ComposeLines(void* surface, int pitch, SourceLine sourceLine);

    CLzhCodec* m_pCodecA;
    CLzhCodec* m_pCodecB;
    std::unique_ptr<CObjectList> m_pPictures;
    // The store's frames by id: a battle frame looks up hundreds of pictures in banks that hold hundreds,
    // and the store's own walk through a bank took most of the frame. Kept with every insert and remove.
    std::unordered_map<int, CPictureFrame*> m_PictureIndex;
    CPictureFrame* StorePicture(std::unique_ptr<CPictureFrame> frame);
    CColourTables m_Tables;
    CClientFonts m_Fonts;
    const CGlyphSource* m_pGlyphSource = nullptr;
    std::unique_ptr<RotationTables> m_pAngles;   // m_pAngleS / m_pAngleC
    bool m_bOutput555;
    const int* m_pSpectating = nullptr;
};
