/*
 * Each update scrolls the course from the chassis's position, then nudges the layer's scale from
 * its speed.
 */
#include "race/CarCamera.h"

#include <algorithm>
#include <cmath>

CarCamera::CarCamera(eng::Node* layer, eng::Node* node)
    : zoomedLayer(layer), movedNode(node), visibleSize(eng::Director::getInstance()->getVisibleSize()) {}

eng::Vec2 CarCamera::getOffset() const {
    if (!target) return eng::Vec2();
    const b2Vec2 body = target->GetPosition();
    const float x = visibleSize.width / 2 - eng::toPoints(body.x);
    const float y = visibleSize.height / 2 - eng::toPoints(body.y);
    // In a view 640 points high, a body at 500 gives -180, while one at 200 gives 120, cut to 0 so
    // the course never rises off the bottom edge.
    return eng::Vec2(x, std::min(0.0f, y));
}

void CarCamera::update(float) {
    movedNode->setPosition(getOffset());
    if (!target) return;
    const float speed = std::fabs(target->GetLinearVelocity().Length());
    // At 30 m/s this is 1.5 - 0.5 = 1.0.
    const float wanted = kMaxZoom - speed / kSpeedPerZoom;
    const float current = zoomedLayer->getScale();
    if (wanted > current)
        zoom = current + kZoomStep;
    else if (wanted < current)
        zoom = current - kZoomStep;
    else
        zoom = wanted;
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    zoomedLayer->setScale(zoom);
}
