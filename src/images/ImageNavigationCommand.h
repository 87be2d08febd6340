#pragma once
// The seven navigation commands of a window (menu items, keys, swipes) and the step each makes.

#include "images/ImageNavigationStep.h"

namespace mirvak {

enum class ImageNavigationCommand { previous, next, jumpBack, jumpForward, first, last, random };

// previous/next: ∓1, not clamped (no wrap-around at the ends); jumpBack/jumpForward: ∓jumpDistance,
// clamped; first/last: the edges; random: random. Callers pass the navigationJumpDistance preference
// as it is when the command is given.
ImageNavigationStep navigationStep(ImageNavigationCommand command, int jumpDistance);

} // namespace mirvak
