// The files CGraphicsManager reads: picture files into the store, palettes with their blend tables, and
// the rotation tables with the rotation self-test.
#include <algorithm>

#include "client/base/debug_print.h"
#include "client/render/object_list.h"
#include "client/render/graphics_manager.h"
#include "client/base/local_file.h"
#include "client/render/palette_file.h"
#include "client/render/picture_file.h"

namespace {

// Picture files are read whole; a file past this size is not one of them.
constexpr std::size_t kMaxPictureFileBytes = std::size_t{1} << 28;
constexpr int kCodecBBank = 900;   // the one picture bank unpacked with codec B
constexpr const char* kRotationTableFile = "tfdata.dat";
constexpr const char* kRotationTestPicture = "bullet01.i16";
constexpr const char* kRotationTestResult = "prtest.dat";

}  // namespace

int CGraphicsManager::LoadPictureFile(int baseId, const std::string& fileName)
{
    CLzhCodec* const codec = baseId == kCodecBBank ? m_pCodecB : m_pCodecA;
    if (!codec) return 0;
    const auto file = ReadLocalFile(fileName, kMaxPictureFileBytes);
    if (!file) return 0;
    auto frames = ReadPictureFrames(*file, baseId, *codec);
    if (!frames) {
        DebugPrint("picture file %s is damaged: nothing loaded\n", fileName.c_str());
        return 0;
    }
    for (auto& frame : *frames) StorePicture(std::move(frame));
    return static_cast<int>(frames->size());
}

int CGraphicsManager::LoadColorTable(const std::string& fileName)
{
    if (!m_pCodecA) return 0;
    const auto file = ReadLocalFile(fileName, kMaxPictureFileBytes);
    if (!file) return 0;
    const auto pal = ReadPalFile(*file, *m_pCodecA);
    if (!pal) {
        DebugPrint("palette file %s is damaged: nothing loaded\n", fileName.c_str());
        return 0;
    }
    m_aPalette = pal->palette;
    std::copy(pal->blend.begin(), pal->blend.end(),
              m_abyBlend.begin() + static_cast<std::ptrdiff_t>(pal->firstTable) * kBlendTableBytes);
    return 1;
}

bool CGraphicsManager::LoadRotationTables()
{
    if (m_bOutput555) return true;
    const auto tablesFile = ReadLocalFile(kRotationTableFile);
    const auto tables = tablesFile ? ParseRotationTables(*tablesFile) : std::nullopt;
    if (!tables) return false;
    SetRotationTables(*tables);

    m_bRotateOk = 0;
    const auto pictureFile = ReadLocalFile(kRotationTestPicture, kMaxPictureFileBytes);
    if (!pictureFile || !m_pCodecA) return true;
    const auto frames = ReadPictureFrames(*pictureFile, 0, *m_pCodecA, 1);
    if (!frames || frames->empty() || !(*frames)[0]->m_bRaw) return true;
    const auto expected = ReadLocalFile(kRotationTestResult);
    const auto drawn = RotationTestBytes(RenderRotationTest(*(*frames)[0], *m_pAngles));
    // The test reads as many bytes as the picture holds; a shorter file cannot match.
    m_bRotateOk = expected && expected->size() >= drawn.size() && std::equal(drawn.begin(), drawn.end(), expected->begin()) ? 1 : 0;
    return true;
}
