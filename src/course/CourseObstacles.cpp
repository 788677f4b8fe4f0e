/*
 * Turns one row of the spawn tables into sprites and physics bodies placed relative to the car.
 * drawVariant chooses the numbers that pick a row for the selected theme; spawn takes them as
 * arguments, looks the row up, makes the sprites and then the bodies, and may schedule some to
 * turn static. Rows of balls also leave their sprites, bodies, definitions and shapes in the
 * object's slots. Both methods depend on selectedTheme being set.
 */
#include "course/CourseObstacles.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/GameState.h"
#include "course/ItemTags.h"
#include "course/ObstacleShapes.h"
#include "course/ObstacleSpawns.h"

namespace course {

namespace {
constexpr const char* kLogTag = "course";
constexpr std::array<const char*, 2> kBeachRockFrames = {"beach_rock4_2.png", "beach_rock4_1.png"};
constexpr float kBeachRockFrameSeconds = 0.3f;

// Copies the body pointers out of the caller's array, which is gone when the delay ends. The
// bodies themselves must still exist then. Only counts 1 to 3 give the action something to call.
void scheduleFreeze(eng::Node& course, float delay, b2Body* const* bodies, int count) {
    std::function<void()> freeze;
    b2Body* a = bodies[0];
    b2Body* b = count > 1 ? bodies[1] : nullptr;
    b2Body* c = count > 2 ? bodies[2] : nullptr;
    if (count == 1) freeze = [a] { freezeBody(a); };
    if (count == 2) freeze = [a, b] { freezeBody(a); freezeBody(b); };
    if (count == 3) freeze = [a, b, c] { freezeBody(a); freezeBody(b); freezeBody(c); };
    course.runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create(std::move(freeze))));
}
}  // namespace

void freezeBody(b2Body* body) {
    // Box2D does not allow a type change while the world is stepping, so this must not be called
    // from a contact callback.
    if (body) body->SetType(b2_staticBody);
}

void CourseObstacles::drawVariant(int& variant, int& umbrellaSet) {
    // Needs a theme of at least 1: the starting value 0 would index before the table.
    const ThemeObstacleRule& rule = kThemeObstacleRules[selectedTheme - 1];
    variant = 1;
    umbrellaSet = 0;
    switch (rule.rule) {
        case VariantRule::Random:
            variant = eng::randomInt(1, rule.count);
            break;
        case VariantRule::Toggle:
            // An absent key reads 0, so the first draw gives variant 1 and stores 1, the next
            // gives 2 and stores 0. The turn is stored, so it carries on across races.
            if (stored::Seq_Obstacle_Theme2.get() != 0) {
                variant = 2;
                stored::Seq_Obstacle_Theme2.set(0);
            } else {
                variant = 1;
                stored::Seq_Obstacle_Theme2.set(1);
            }
            break;
        case VariantRule::TwoDraws:
            variant = eng::randomInt(1, rule.count);
            umbrellaSet = eng::randomInt(1, rule.setCount);
            break;
    }
    if (rule.rule != VariantRule::TwoDraws) eng::log(kLogTag, "ran = %d", variant);
}

void CourseObstacles::spawn(eng::Node& course, b2World* world, const CourseLayout& layout, b2Vec2 carPosition,
                            eng::Vec2 coinPosition, std::vector<eng::Sprite*>& obstacleList, int variant,
                            int umbrellaSet) {
    const SpawnVariant* row = findSpawnVariant(selectedTheme, variant, umbrellaSet);
    if (row == nullptr || world == nullptr) return;
    const float scaleMin = layout.scaleMin;
    for (int i = 0; i < row->bodyCount; ++i) {
        // All outlines are checked before the first sprite is made, so a collapsed scale leaves no
        // half-built group. Every picture in the spawn table needs an outline, since the lookup
        // result is dereferenced directly.
        if (!isBuildableOutline(*findObstacleOutline(row->bodies[i].picture), scaleMin)) {
            eng::log(kLogTag, "obstacles not built: outlines collapse at scale %g", double(scaleMin));
            return;
        }
    }
    const bool ballSlots = row->slots == SlotKind::Ball;

    eng::Sprite* sprites[kMaxSpawnBodies] = {};
    for (int i = 0; i < row->bodyCount; ++i) {
        const SpawnBody& entry = row->bodies[i];
        eng::Sprite* sprite = eng::Sprite::create(std::string(entry.picture));
        sprite->setScale(scaleMin);
        sprite->setTag(kBlockingObstacleTag);
        course.addChild(sprite);
        obstacleList.push_back(sprite);
        (ballSlots ? ballSprites_ : obstacleSprites_)[entry.slot] = sprite;
        sprites[i] = sprite;
        if (entry.animated)
            sprite->runAction(loopingAnimation(kBeachRockFrames.data(), kBeachRockFrames.size(), kBeachRockFrameSeconds));
    }

    b2Body* freezing[kMaxSpawnBodies] = {};
    int freezingCount = 0;
    const float y = eng::toMetres(coinPosition.y);
    for (int i = 0; i < row->bodyCount; ++i) {
        const SpawnBody& entry = row->bodies[i];
        // Offsets in neither point unit are taken as metres already. A scaled offset of 100 at
        // scaleX 2 becomes 200 points before conversion.
        float offset = entry.offset;
        if (entry.unit == OffsetUnit::Points) offset = eng::toMetres(entry.offset);
        if (entry.unit == OffsetUnit::ScaledPoints) offset = eng::toMetres(entry.offset * layout.scaleX);
        const ObstacleOutline& outline = *findObstacleOutline(entry.picture);
        const PresetValues& preset = kPresetValues[std::size_t(entry.preset)];
        const float restitution = entry.preset == Preset::Ball ? entry.restitution : preset.restitution;

        b2BodyDef localDef;
        b2FixtureDef localFixture;
        b2PolygonShape polygon;
        b2CircleShape localCircle;
        // Keeps the table's raw number, in the entry's own unit, not the converted offset.
        if (ballSlots) ballOffsets_[entry.slot] = entry.offset;
        // For balls the reference binds to the member slot, reset to defaults first, so nothing
        // from an earlier spawn lingers and the values set below stay available after this call.
        b2BodyDef& def = ballSlots ? (ballBodyDefs_[entry.slot] = b2BodyDef()) : localDef;
        b2FixtureDef& fixture = ballSlots ? (ballFixtureDefs_[entry.slot] = b2FixtureDef()) : localFixture;
        b2CircleShape& circle = ballSlots ? ballShapes_[entry.slot] : localCircle;

        def.type = b2_dynamicBody;
        def.position.Set(carPosition.x + offset, y);
        def.angle = 0.0f;
        // The body carries its sprite's address, so the sprite must live as long as anything reads
        // it from the body.
        def.userData.pointer = reinterpret_cast<uintptr_t>(sprites[i]);
        b2Body* body = world->CreateBody(&def);
        if (outline.isCircle()) {
            makeCircleShape(outline, scaleMin, circle);
            fixture.shape = &circle;
        } else {
            makePolygonShape(outline, scaleMin, polygon);  // checked buildable above
            fixture.shape = &polygon;
        }
        fixture.density = preset.density;
        fixture.friction = preset.friction;
        fixture.restitution = restitution;
        // Box2D clones the shape here, so the local polygon and circle may go out of scope
        // afterwards.
        body->CreateFixture(&fixture);
        if (ballSlots) ballBodies_[entry.slot] = body;
        if (entry.freezes) freezing[freezingCount++] = body;
    }

    if (freezingCount == 0) return;
    // Either each body gets its own action with the same delay, or one action freezes the whole
    // group in a single call.
    if (row->freezeEach) {
        for (int i = 0; i < freezingCount; ++i) scheduleFreeze(course, row->freezeDelay, &freezing[i], 1);
    } else {
        scheduleFreeze(course, row->freezeDelay, freezing, freezingCount);
    }
}

}  // namespace course
