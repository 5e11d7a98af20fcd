// How far a control may grow so its caption shows whole in the system's
// font, when that font is wider than the one the form was laid out for.
#pragma once

#include "tandrel/geometry.h"

#include <span>

namespace tandrel {

// The width for `control` (parent client coordinates) so that `needed`
// pixels fit: the designed width when that is enough, otherwise wider, but
// never past the parent's client width nor into a sibling to its right that
// shares any of its rows. Never narrower than designed; the left edge and
// every other control stay where they are.
int FittedWidth(const Rect& control, int needed, std::span<const Rect> siblings, int clientWidth);

} // namespace tandrel
