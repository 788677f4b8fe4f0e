#include "race/HelpingHand.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/Layout.h"
#include "vehicles/Car.h"

namespace {

constexpr float kDegrees = 180.0f / b2_pi;
/// Tilt past which a car resting on its body with no wheel down counts as on its nose, and past
/// which a car at rest counts as standing on its nose or its tail whatever touches the ground.
constexpr float kNoseDegrees = 45.0f;
constexpr float kStandingDegrees = 70.0f;
/// Slower than this (design m/s) the car is at rest, stalled or held up.
constexpr float kRestingSpeed = 1.0f;
constexpr float kStalledSpeed = 0.5f;
/// Slower than this (design m/s) a car with an obstacle at its bumper is held up by it.
constexpr float kCrawlingSpeed = 3.0f;
/// Longest lift of the forward finger that the held-up count waits through, seconds.
constexpr float kSlipSeconds = 1.0f;
/// Clearance over the road and the obstacles under the car when it is turned, design metres.
constexpr float kRollClearance = 0.15f;
/// Steepest road the rolled car is set down along, radians either way.
constexpr float kRollSlopeLimit = 0.45f;
/// Share of the roll spent lifting, and where in the roll the turn starts.
constexpr float kLiftShare = 0.4f;
constexpr float kTurnStart = 0.2f;
/// The stretch around the car where an obstacle holds it up, design metres: behind, above and below.
constexpr float kZoneBehind = 0.5f;
/// A car tipped onto its tail lies short: what it tipped on may stand a car's length ahead.
constexpr float kRollZoneAhead = 3.0f;
constexpr float kZoneAround = 0.5f;
/// How soon a car held up with no obstacle at it is looked at again, seconds.
constexpr float kLookAgainSeconds = 0.5f;
/// Obstacles closer than this to a popped one are of the same heap (no car stands in such a gap
/// before the next one holds it up again), design metres.
constexpr float kHeapGap = 3.0f;
/// Slope from which a stalled car is pushed, radians (about 6°); the pace the push brings it up to
/// (design m/s), how hard it closes on that pace (1/s), and its most beyond the slope's pull, in
/// parts of gravity.
constexpr float kPushSlope = 0.105f;
constexpr float kPushSpeed = 3.0f;
constexpr float kPushGain = 4.0f;
constexpr float kPushMost = 0.6f;
/// How far ahead and behind the road's slope is measured, design metres.
constexpr float kSlopeReach = 1.0f;
/// How far above and below the car the road is looked for, design metres.
constexpr float kRayAbove = 30.0f;
constexpr float kRayBelow = 60.0f;

constexpr int kEffectZOrder = 5;
constexpr float kPuffSeconds = 0.6f;
constexpr float kSparkleFadeSeconds = 0.3f;

float smooth(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3.0f - 2.0f * u);
}

/// An angle brought into (−π, π].
float wrapped(float radians) { return std::remainder(radians, 2.0f * b2_pi); }

b2AABB boundsOf(const b2Body* body) {
    b2AABB box;
    box.lowerBound.Set(1e9f, 1e9f);
    box.upperBound.Set(-1e9f, -1e9f);
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            b2AABB part;
            f->GetShape()->ComputeAABB(&part, body->GetTransform(), child);
            box.Combine(part);
        }
    }
    return box;
}

bool overlaps(const b2AABB& a, const b2AABB& b) {
    return a.lowerBound.x <= b.upperBound.x && b.lowerBound.x <= a.upperBound.x && a.lowerBound.y <= b.upperBound.y &&
           b.lowerBound.y <= a.upperBound.y;
}

bool isRoadEdge(const b2Fixture* fixture) {
    return fixture->GetType() == b2Shape::e_edge && fixture->GetBody()->GetType() == b2_staticBody;
}

/// The first road edge a downward ray meets (the ray is clipped at each hit, so the last report is the nearest).
class GroundRay : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2&, float fraction) override {
        if (!isRoadEdge(fixture)) return -1.0f;
        hit = true;
        at = point;
        return fraction;
    }
    bool hit = false;
    b2Vec2 at{0, 0};
};

}  // namespace

HelpingHand::HelpingHand(b2World* world, Car* car, eng::Node* course, const std::vector<eng::Sprite*>& obstacles)
    : world_(world), car_(car), course_(course), obstacles_(obstacles) {
    size_ = car ? car->scaleMin : 1.0f;
    speed_ = car ? car->physics.speed : 1.0f;
    if (const b2Body* chassis = car ? car->getBody() : nullptr) progressMark_ = chassis->GetPosition().x;
    poses_.reserve(6);
}

std::array<b2Body*, 6> HelpingHand::carBodies() const {
    return {car_->chassisBody, car_->wheelPartBody, car_->frontWheelBody, car_->frontAxleBody, car_->rearWheelBody,
            car_->rearAxleBody};
}

bool HelpingHand::isCarBody(const b2Body* body) const {
    return body == car_->chassisBody || body == car_->wheelPartBody || body == car_->frontWheelBody ||
           body == car_->frontAxleBody || body == car_->rearWheelBody || body == car_->rearAxleBody;
}

bool HelpingHand::isGround(const b2Fixture* fixture) const { return isRoadEdge(fixture); }

bool HelpingHand::touchesOutside(const b2Body* body, bool groundOnly) const {
    if (!body) return false;
    for (const b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
        if (!edge->contact->IsTouching() || isCarBody(edge->other)) continue;
        const b2Fixture* a = edge->contact->GetFixtureA();
        const b2Fixture* other = a->GetBody() == body ? edge->contact->GetFixtureB() : a;
        if (!groundOnly || isGround(other)) return true;
    }
    return false;
}

float HelpingHand::groundHeight(float x, float fallback) const {
    const float y = car_->chassisBody->GetPosition().y;
    GroundRay ray;
    world_->RayCast(&ray, b2Vec2(x, y + kRayAbove * size_), b2Vec2(x, y - kRayBelow * size_));
    return ray.hit ? ray.at.y : fallback;
}

b2AABB HelpingHand::carBox() const {
    b2AABB box;
    box.lowerBound.Set(1e9f, 1e9f);
    box.upperBound.Set(-1e9f, -1e9f);
    for (const b2Body* body : carBodies())
        if (body) box.Combine(boundsOf(body));
    return box;
}

b2Body* HelpingHand::bodyOf(const eng::Sprite* obstacle) const {
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext())
        if (reinterpret_cast<const eng::Sprite*>(body->GetUserData().pointer) == obstacle) return body;
    return nullptr;
}

void HelpingHand::update(float dt, bool forwardHeld, bool jumpOpen) {
    if (!car_ || !car_->chassisBody || !world_) return;
    // Obstacles come down together, a fall at a time, and are added to the list in one frame.
    if (obstacles_.size() > seenObstacles_) {
        dropStarts_.push_back(seenObstacles_);
        seenObstacles_ = obstacles_.size();
    }
    if (rolling_) {
        stepRoll(dt);
        jumpHint_ = false;
        return;
    }
    watchForRoll(dt);
    if (rolling_) return;
    watchForPop(dt, forwardHeld);
    watchForPush(dt, forwardHeld);
    watchJumpHint(dt, forwardHeld, jumpOpen);
}

void HelpingHand::watchForRoll(float dt) {
    const b2Body* chassis = car_->chassisBody;
    const float tilt = std::fabs(wrapped(chassis->GetAngle() - car_->startAngle)) * kDegrees;
    bool trapped = tilt > kTippedDegrees;
    const bool resting = chassis->GetLinearVelocity().Length() < kRestingSpeed * speed_;
    if (!trapped && resting && tilt > kStandingDegrees) trapped = true;
    if (!trapped && resting && tilt > kNoseDegrees) {
        const bool wheelDown =
            touchesOutside(car_->frontWheelBody, true) || touchesOutside(car_->rearWheelBody, true);
        const bool bodyDown = touchesOutside(car_->chassisBody, false) || touchesOutside(car_->wheelPartBody, false);
        trapped = !wheelDown && bodyDown;
    }
    trappedFor_ = trapped ? trappedFor_ + dt : 0.0f;
    if (trappedFor_ >= kTrappedSeconds) startRoll();
}

void HelpingHand::startRoll() {
    // A car tipped over by an obstacle would land on it again and tip again.
    if ((touchesObstacle() || obstacleAtCar(kRollZoneAhead)) && popObstaclesAtCar(kRollZoneAhead)) ++counts_.pops;
    b2Body* chassis = car_->chassisBody;
    const b2Transform from = chassis->GetTransform();
    poses_.clear();
    float reach = 0;
    for (b2Body* body : carBodies()) {
        if (!body) continue;
        poses_.push_back({body, b2MulT(from, body->GetTransform())});
        const b2AABB box = boundsOf(body);
        for (const b2Vec2 corner : {box.lowerBound, box.upperBound, b2Vec2(box.lowerBound.x, box.upperBound.y),
                                    b2Vec2(box.upperBound.x, box.lowerBound.y)})
            reach = std::max(reach, (corner - from.p).Length());
    }

    const float x = from.p.x;
    float top = -1e9f;
    for (float along : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) top = std::max(top, groundHeight(x + along * reach, top));
    if (top < -1e8f) top = from.p.y - reach;
    b2AABB column;
    column.lowerBound.Set(x - reach, -1e9f);
    column.upperBound.Set(x + reach, from.p.y + reach);
    for (const eng::Sprite* obstacle : obstacles_) {
        const b2Body* body = obstacle->isVisible() ? bodyOf(obstacle) : nullptr;
        if (!body || !body->IsEnabled()) continue;
        const b2AABB box = boundsOf(body);
        if (overlaps(box, column)) top = std::max(top, box.upperBound.y);
    }

    const float behind = groundHeight(x - kSlopeReach * size_, top);
    const float ahead = groundHeight(x + kSlopeReach * size_, top);
    const float slope = std::clamp(std::atan2(ahead - behind, 2.0f * kSlopeReach * size_), -kRollSlopeLimit, kRollSlopeLimit);

    rollFrom_ = from.p;
    rollTo_.Set(x, std::max(from.p.y, top + reach + kRollClearance * size_));
    angleFrom_ = chassis->GetAngle();
    angleTo_ = angleFrom_ + wrapped(car_->startAngle + slope - angleFrom_);
    rollTime_ = 0;
    rolling_ = true;
    trappedFor_ = 0;
    ++counts_.rolls;

    eng::AudioEngine::getInstance()->playEffect(kRollSound);
    if (course_) {
        sparkle_ = eng::Sprite::create(kSparklePicture);
        sparkle_->setScale(size_);
        sparkle_->setPosition(eng::toPoints(from.p.x), eng::toPoints(from.p.y));
        course_->addChild(sparkle_, kEffectZOrder);
    }
}

void HelpingHand::stepRoll(float dt) {
    rollTime_ += dt;
    const float u = std::min(1.0f, rollTime_ / kRollSeconds);
    const float lift = smooth(u / kLiftShare);
    const float turn = smooth((u - kTurnStart) / (1.0f - kTurnStart));
    const b2Vec2 at = rollFrom_ + lift * (rollTo_ - rollFrom_);
    const b2Transform chassis(at, b2Rot(angleFrom_ + turn * (angleTo_ - angleFrom_)));
    for (const BodyPose& pose : poses_) {
        const b2Transform placed = b2Mul(chassis, pose.local);
        pose.body->SetTransform(placed.p, placed.q.GetAngle());
        pose.body->SetLinearVelocity(b2Vec2_zero);
        pose.body->SetAngularVelocity(0.0f);
        pose.body->SetAwake(true);
    }
    if (sparkle_) {
        sparkle_->setPosition(eng::toPoints(at.x), eng::toPoints(at.y));
        sparkle_->setRotation(360.0f * u);
        sparkle_->setScale(size_ * (0.8f + 0.4f * std::sin(b2_pi * u)));
    }
    if (u < 1.0f) return;
    rolling_ = false;
    if (sparkle_) {
        sparkle_->runAction(eng::Sequence::create(eng::FadeOut::create(kSparkleFadeSeconds), eng::RemoveSelf::create()));
        sparkle_ = nullptr;
    }
    heldUpFor_ = 0;
    stalledFor_ = 0;
    pushLeft_ = 0;
    progressMark_ = at.x;
    // Set down on its wheels the car is off again: no hand on JUMP before it has been held up anew.
    waitingFor_ = 0;
}

bool HelpingHand::touchesObstacle() const {
    for (const b2Body* body : carBodies()) {
        if (!body) continue;
        for (const b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
            if (!edge->contact->IsTouching()) continue;
            const auto* node = reinterpret_cast<const eng::Sprite*>(edge->other->GetUserData().pointer);
            if (node && std::find(obstacles_.begin(), obstacles_.end(), node) != obstacles_.end()) return true;
        }
    }
    return false;
}

void HelpingHand::watchForPop(float dt, bool forwardHeld) {
    const float x = car_->chassisBody->GetPosition().x;
    // Held up: hardly any way made, or leaning on an obstacle all along (resting on a heap,
    // pushing a loose ball ahead at a crawl, or crawling with it just at the bumper after bouncing
    // back off it or sliding down it). A car bouncing off a rock again and again is leaning on it
    // too: a moment apart counts down, it does not start the count again. Nor does a finger that
    // slips off the pedal for a moment: the count waits for it, or a child who lifts and presses
    // again is never helped.
    liftedFor_ = forwardHeld ? 0.0f : liftedFor_ + dt;
    const bool trying = forwardHeld || liftedFor_ <= kSlipSeconds;
    const bool crawling = car_->chassisBody->GetLinearVelocity().Length() < kCrawlingSpeed * speed_;
    if (!trying)
        leaningFor_ = 0;
    else if (forwardHeld && (touchesObstacle() || (crawling && obstacleAtCar())))
        leaningFor_ += dt;
    else if (forwardHeld)
        leaningFor_ = std::max(0.0f, leaningFor_ - dt);
    if (!trying || x > progressMark_ + kPopProgress * size_) {
        heldUpFor_ = 0;
        progressMark_ = x;
    } else if (forwardHeld) {
        heldUpFor_ += dt;
    }
    if (!forwardHeld) return;
    if (heldUpFor_ < kHeldUpSeconds && leaningFor_ < kLeaningSeconds) return;
    if (!popObstaclesAtCar()) {
        // Held up by no obstacle (the start wall, a dip): looked at again twice a second.
        heldUpFor_ = std::min(heldUpFor_, kHeldUpSeconds - kLookAgainSeconds);
        leaningFor_ = std::min(leaningFor_, kLeaningSeconds - kLookAgainSeconds);
        return;
    }
    ++counts_.pops;
    heldUpFor_ = 0;
    leaningFor_ = 0;
    progressMark_ = x;
}

b2AABB HelpingHand::zoneAtCar(float ahead) const {
    b2AABB zone = carBox();
    zone.lowerBound -= b2Vec2(kZoneBehind * size_, kZoneAround * size_);
    zone.upperBound += b2Vec2(ahead * size_, kZoneAround * size_);
    return zone;
}

bool HelpingHand::obstacleAtCar(float ahead) const {
    const b2AABB zone = zoneAtCar(ahead);
    for (const eng::Sprite* obstacle : obstacles_) {
        if (!obstacle->isVisible()) continue;
        const b2Body* body = bodyOf(obstacle);
        if (body && body->IsEnabled() && overlaps(boundsOf(body), zone)) return true;
    }
    return false;
}

bool HelpingHand::popObstaclesAtCar(float ahead) {
    const b2AABB zone = zoneAtCar(ahead);
    // The obstacles at the car, and the heap they belong to: everything touching them, as far as
    // it goes, so a row of snowballs goes at once and not one ball each time.
    std::vector<b2AABB>& reached = reached_;
    reached.assign(1, zone);
    bool popped = false;
    for (std::size_t grown = 0; grown < reached.size(); ++grown) {
        b2AABB near = reached[grown];
        if (grown > 0) {
            near.lowerBound -= b2Vec2(kHeapGap * size_, kHeapGap * size_);
            near.upperBound += b2Vec2(kHeapGap * size_, kHeapGap * size_);
        }
        for (std::size_t i = 0; i < obstacles_.size(); ++i) {
            eng::Sprite* obstacle = obstacles_[i];
            if (!obstacle->isVisible()) continue;
            b2Body* body = bodyOf(obstacle);
            if (!body || !body->IsEnabled()) continue;
            const b2AABB box = boundsOf(body);
            if (!overlaps(box, near)) continue;
            reached.push_back(box);
            poppedAt_.push_back(i);
            popObstacle(obstacle, body);
            popped = true;
        }
    }
    // The rest of the fall each popped obstacle came down with goes too where it is still ahead:
    // a car just freed would meet it a few seconds on and be held up all over again.
    const float rear = zone.lowerBound.x;
    for (const std::size_t i : poppedAt_) {
        const auto drop = std::upper_bound(dropStarts_.begin(), dropStarts_.end(), i);
        const std::size_t first = drop == dropStarts_.begin() ? 0 : *(drop - 1);
        const std::size_t last = drop == dropStarts_.end() ? obstacles_.size() : *drop;
        for (std::size_t j = first; j < last; ++j) {
            eng::Sprite* obstacle = obstacles_[j];
            if (!obstacle->isVisible()) continue;
            b2Body* body = bodyOf(obstacle);
            if (!body || !body->IsEnabled() || boundsOf(body).lowerBound.x < rear) continue;
            popObstacle(obstacle, body);
        }
    }
    poppedAt_.clear();
    if (popped) eng::AudioEngine::getInstance()->playEffect(kPopSound);
    return popped;
}

void HelpingHand::popObstacle(eng::Sprite* obstacle, b2Body* body) {
    // Switched off rather than destroyed: the course's pending freezes still hold the body.
    body->SetEnabled(false);
    obstacle->setVisible(false);
    if (!course_) return;
    auto* puff = eng::Sprite::create(kPuffPicture);
    puff->setPosition(obstacle->getPosition());
    puff->setScale(0.6f * size_);
    course_->addChild(puff, kEffectZOrder);
    puff->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(kPuffSeconds, 1.4f * size_), eng::FadeOut::create(kPuffSeconds)),
        eng::RemoveSelf::create()));
}

void HelpingHand::watchForPush(float dt, bool forwardHeld) {
    if (pushLeft_ > 0) {
        stepPush(dt);
        return;
    }
    const b2Body* chassis = car_->chassisBody;
    const float x = chassis->GetPosition().x;
    bool stalled = forwardHeld &&
                   (touchesOutside(car_->frontWheelBody, true) || touchesOutside(car_->rearWheelBody, true));
    float slope = 0;
    if (stalled) {
        const float here = chassis->GetPosition().y;
        const float behind = groundHeight(x - kSlopeReach * size_, here);
        const float ahead = groundHeight(x + kSlopeReach * size_, here);
        slope = std::atan2(ahead - behind, 2.0f * kSlopeReach * size_);
        const b2Vec2 along(std::cos(slope), std::sin(slope));
        stalled = slope > kPushSlope && b2Dot(chassis->GetLinearVelocity(), along) < kStalledSpeed * speed_;
    }
    stalledFor_ = stalled ? stalledFor_ + dt : 0.0f;
    if (stalledFor_ < kStallSeconds) return;
    stalledFor_ = 0;
    pushLeft_ = kPushSeconds;
    pushSlope_ = slope;
    pushDirection_.Set(std::cos(slope), std::sin(slope));
    ++counts_.pushes;
    stepPush(dt);
}

void HelpingHand::stepPush(float dt) {
    pushLeft_ -= dt;
    // The slope's pull taken away, and the car brought up to a walking pace up the slope, no faster.
    const float gravity = world_->GetGravity().Length();
    const float along = b2Dot(car_->chassisBody->GetLinearVelocity(), pushDirection_);
    const float urge = std::clamp(kPushGain * (kPushSpeed * speed_ - along), 0.0f, kPushMost * gravity);
    const float push = gravity * std::sin(pushSlope_) + urge;
    for (b2Body* body : carBodies())
        if (body) body->ApplyForceToCenter(body->GetMass() * push * pushDirection_, true);
}

void HelpingHand::watchJumpHint(float dt, bool forwardHeld, bool jumpOpen) {
    // Held up as the pop counts it (no way made, or leaning on an obstacle), with a jump to be had.
    const bool heldUp = forwardHeld && jumpOpen && std::max(heldUpFor_, leaningFor_) > 0.0f;
    waitingFor_ = heldUp ? waitingFor_ + dt : 0.0f;
    const bool show = heldUp && waitingFor_ >= kJumpHintSeconds;
    if (show && !jumpHint_) ++counts_.jumpHints;
    jumpHint_ = show;
}
