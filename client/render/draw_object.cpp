/*
 * Draw and Tick do nothing here, so a subclass overrides just what it needs.
 */
#include "client/render/draw_object.h"

CDrawObject::CDrawObject(int type, int sub) : m_nType(type), m_nSub(sub) {}

CDrawObject::~CDrawObject() = default;

void CDrawObject::Draw(CGraphicsManager* /*pGraphics*/) {}

void CDrawObject::Tick() {}
