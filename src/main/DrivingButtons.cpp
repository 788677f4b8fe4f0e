/*
 * Bundles the race's forward, back and jump button centres, in that order.
 */
#include "main/DrivingButtons.h"

#include "race/DrivingButtons.h"

eng::VirtualFingers drivingButtons(const eng::Size& visible) {
    return {drivingbuttons::forwardPedal(visible), drivingbuttons::backPedal(visible), drivingbuttons::jumpButton(visible)};
}
