#pragma once
// The colours the menu scene and its economy panels share, so both read as one screen.

#include "platform/core/math.h"

namespace ape::menu_palette {

inline const Color kPanel{0.08f, 0.1f, 0.14f, 0.82f};    // boxes over the 3D stage
inline const Color kPopUp{0.1f, 0.12f, 0.17f, 0.98f};    // dialogs and pop-ups
inline const Color kButton{0.95f, 0.62f, 0.12f, 0.95f};  // the main action of a screen
inline const Color kQuiet{1, 1, 1, 0.22f};               // secondary actions (back, close)
inline const Color kGold{1, 0.85f, 0.2f, 1};             // titles and captions
inline const Color kDim{0.25f, 0.25f, 0.28f, 1};         // locked or not yet usable

}  // namespace ape::menu_palette
