/*
 * Builds slides and draws their two scenes, while the Director supplies the motion. create only
 * stores the incoming scene; the Director fills in outgoing_ when the slide starts and then
 * shrinks startOffset towards zero frame by frame.
 */
#include "engine/director/Transition.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace eng {

namespace {
double sanitizeSeconds(double seconds) { return std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0; }
}  // namespace

TransitionScene* TransitionScene::create(float seconds, Scene* incoming, From from) {
    if (!incoming) {
        warn("engine", "transition without an incoming scene refused");
        return nullptr;
    }
    // finishTransition makes the incoming scene the running one without going through
    // startTransition, so a nested slide would never enter the scene it carries.
    if (dynamic_cast<TransitionScene*>(incoming)) {
        warn("engine", "a transition cannot slide in another transition; refused");
        return nullptr;
    }
    auto* transition = new TransitionScene();
    if (!transition->init()) {
        transition->release();
        return nullptr;
    }
    transition->setName("transition");
    transition->incoming_ = incoming;
    transition->from_ = from;
    transition->duration_ = float(sanitizeSeconds(seconds));
    transition->autorelease();
    return transition;
}

void TransitionScene::draw(RenderQueue& queue, const AffineTransform& transform, std::uint8_t opacity) {
    // The two scenes are held as references, not as children, so they have to be visited by hand.
    // There is no outgoing scene when the slide is the first thing shown.
    if (outgoing_) outgoing_->visit(queue, transform, opacity);
    if (incoming_) incoming_->visit(queue, transform, opacity);
}

void TransitionScene::arrangeForVisit() {
    if (!isVisible()) return;
    Scene::arrangeForVisit();
    if (outgoing_) outgoing_->arrangeForVisit();
    if (incoming_) incoming_->arrangeForVisit();
}

Vec2 TransitionScene::startOffset() const {
    // Read afresh on each call. With y growing upward, a 1024 x 768 screen gives (0, -768) for
    // Bottom and (0, 768) for Top.
    const Size size = Director::getInstance()->getVisibleSize();
    switch (from_) {
        case From::Right: return Vec2(size.width, 0.0f);
        case From::Bottom: return Vec2(0.0f, -size.height);
        case From::Top: return Vec2(0.0f, size.height);
    }
    return Vec2();
}

TransitionScene* TransitionMoveInR::create(float seconds, Scene* scene) {
    return TransitionScene::create(seconds, scene, TransitionScene::From::Right);
}
TransitionScene* TransitionMoveInB::create(float seconds, Scene* scene) {
    return TransitionScene::create(seconds, scene, TransitionScene::From::Bottom);
}
TransitionScene* TransitionMoveInT::create(float seconds, Scene* scene) {
    return TransitionScene::create(seconds, scene, TransitionScene::From::Top);
}

}  // namespace eng
