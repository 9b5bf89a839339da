// Type ids under which the widgets and UI events live in their object lists, and the depths they draw at.
#pragma once

#include <cstdint>

#include "client/render/span_compositor.h"

inline constexpr int kTypeComboBox = -11;
inline constexpr int kTypeTextField = -12;
inline constexpr int kTypeUiEvent = -14;
inline constexpr int kTypeMsgDialog = -15;
inline constexpr int kTypePushButton = -16;

inline constexpr std::uint16_t kDepthBackground = CSpanCompositor::kDepthBackground;
inline constexpr std::uint16_t kDepthWidget = CSpanCompositor::kDepthWidget;   // widgets, dialogs, entry lines
inline constexpr std::uint16_t kDepthTop = CSpanCompositor::kDepthTop;         // cursor, open drop-down lists
