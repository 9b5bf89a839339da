#include "client/render/picture_frame.h"

CPictureFrame::CPictureFrame(int id) : CDrawObject(id / kBankSize, id % kBankSize) {}

PicturePlane CPictureFrame::Plane(bool alternate) const
{
    if (alternate && m_pAltPlane && m_iAltPlaneWords > 0) {
        return {m_pAltPlane.get(), m_iAltPlaneWords, m_sAltOffsetX, m_sAltOffsetY};
    }
    return {m_pPlane.get(), m_iPlaneWords, m_sOffsetX, m_sOffsetY};
}
