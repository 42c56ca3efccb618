// The interface's look: colours and sizes shared by the immediate controls and by code that builds
// widgets (scene files spell the same colours in hex).
#pragma once
#include "engine/core/math.h"

namespace eng::style {

inline constexpr Color kAccent{0.96f, 0.56f, 0.16f, 1};     // #F58F29 warm orange: buttons
inline constexpr Color kSlate{0.29f, 0.33f, 0.41f, 1};      // #4A5469: back / no buttons
inline constexpr Color kPanel{0.06f, 0.07f, 0.09f, 0.78f};  // dark translucent panels
inline constexpr Color kText{1, 1, 1, 1};
inline constexpr Color kTextEdge{0, 0, 0, 0.85f};  // outline and shadow of HUD text
inline constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1};
inline constexpr Color kHighlight{1, 0.93f, 0.55f, 1};  // #FFED8C: the key highlight's outline
inline constexpr Color kLockedTint{0.62f, 0.62f, 0.62f, 0.55f};
inline constexpr float kPanelRadius = 14;   // pixels
inline constexpr float kButtonRadius = 12;  // pixels

}  // namespace eng::style
