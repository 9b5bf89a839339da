/*
 * Prepares the renderer with its codecs, an empty picture store and zeroed blend tables, and holds
 * the rotation tables.
 */
#include "client/render/graphics_manager.h"

#include "client/render/object_list.h"

CGraphicsManager::CGraphicsManager(CLzhCodec* pCodecA, CLzhCodec* pCodecB, int width, int height,
                                   const SurfaceFormat& format)
    : CSpanCompositor(width, height),
      m_abyBlend(static_cast<std::size_t>(kBlendTables) * kBlendTableBytes, 0),
      m_pCodecA(pCodecA),
      m_pCodecB(pCodecB),
      m_pPictures(std::make_unique<CObjectList>()),
      m_Tables(format),
      m_bOutput555(!format.b565)
{
}

// Defaulted here, where CObjectList is complete, so unique_ptr can delete it.
CGraphicsManager::~CGraphicsManager() = default;

void CGraphicsManager::SetRotationTables(const RotationTables& tables)
{
    // Keeps a copy, replacing any earlier one.
    m_pAngles = std::make_unique<RotationTables>(tables);
}
