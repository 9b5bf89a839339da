// Type ids under which the widgets and UI events live in their object lists, and the depths they draw at.
#pragma once

inline constexpr int kTypeComboBox = -11;
inline constexpr int kTypeTextField = -12;
inline constexpr int kTypeUiEvent = -14;
inline constexpr int kTypeMsgDialog = -15;
inline constexpr int kTypePushButton = -16;

inline constexpr int kDepthBackground = 0;
inline constexpr int kDepthWidget = 65534;   // widgets, dialogs and entry lines
inline constexpr int kDepthTop = 65535;      // the cursor and open drop-down lists
