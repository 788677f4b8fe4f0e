#include "main/DrivingButtons.h"

eng::VirtualFingers drivingButtons(const eng::Size& visible) {
    const float sx = visible.width / 1024.0f;
    const float sy = visible.height / 768.0f;
    return {eng::Vec2(visible.width - 110.0f * sx, 110.0f * sy), eng::Vec2(visible.width - 365.0f * sx, 110.0f * sy),
            eng::Vec2(110.0f * sx, 250.0f * sy)};
}
