/*
 * Fills the three fingers by position from the race's button layout.
 */
#include "main/KeyFingers.h"

#include "race/DrivingButtons.h"

eng::VirtualFingers keyFingers(const eng::Size& visible) {
    return {drivingbuttons::forwardPedal(visible), drivingbuttons::backPedal(visible), drivingbuttons::jumpButton(visible)};
}
