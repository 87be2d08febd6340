/*
 * Turns a command into a step value without looking at any listing; ImageNavigator::target() later
 * applies it to a position.
 */
#include "images/ImageNavigationCommand.h"

namespace mirvak {

ImageNavigationStep navigationStep(ImageNavigationCommand command, int jumpDistance)
{
    switch (command) {
    case ImageNavigationCommand::previous:
        return ImageNavigationStep::offset(-1, false);
    case ImageNavigationCommand::next:
        return ImageNavigationStep::offset(1, false);
    case ImageNavigationCommand::jumpBack:
        // Clamped, so jumping back 10 from index 3 reaches index 0, where an unclamped step would
        // find no image.
        return ImageNavigationStep::offset(-jumpDistance, true);
    case ImageNavigationCommand::jumpForward:
        return ImageNavigationStep::offset(jumpDistance, true);
    case ImageNavigationCommand::first:
        return ImageNavigationStep::toEdge(ImageNavigationStep::Edge::first);
    case ImageNavigationCommand::last:
        return ImageNavigationStep::toEdge(ImageNavigationStep::Edge::last);
    case ImageNavigationCommand::random:
        return ImageNavigationStep::random();
    }
    // For a value outside the enumerators; target() answers a zero offset with no image.
    return ImageNavigationStep::offset(0, false);
}

} // namespace mirvak
