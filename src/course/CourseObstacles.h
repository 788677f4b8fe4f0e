#pragma once
// The obstacles dropped on a course during a race: which variant of the theme's spawns comes
// next, its bodies and sprites, and the delayed freezes that turn the listed bodies static.

#include <box2d/box2d.h>

#include <vector>

#include "course/CourseItems.h"
#include "engine/Engine.h"

namespace course {

/// The obstacle slots of one course: the latest spawn's sprites and, for multi-ball spawns, its
/// bodies and the definitions they were made from.
class CourseObstacles {
public:
    /// Multi-ball slots.
    static constexpr int kBallSlots = 10;
    /// Single-obstacle slots A..D.
    static constexpr int kObstacleSlots = 4;

    /// Draws the current theme's next variant (and umbrella set, beach only) as its rule says; logs the draw.
    static void drawVariant(int& variant, int& umbrellaSet);

    /// Spawns one variant of `selectedTheme` ahead of `carPosition` (metres) at the coin's height;
    /// sprites join `course` and `obstacleList`, freezes run as actions on `course`.
    void spawn(eng::Node& course, b2World* world, const CourseLayout& layout, b2Vec2 carPosition,
               eng::Vec2 coinPosition, std::vector<eng::Sprite*>& obstacleList, int variant, int umbrellaSet);

    eng::Sprite* obstacleSprite(int slot) const { return obstacleSprites_[slot]; }
    b2Body* ballBody(int i) const { return ballBodies_[i]; }
    eng::Sprite* ballSprite(int i) const { return ballSprites_[i]; }

private:
    b2BodyDef ballBodyDefs_[kBallSlots];
    b2Body* ballBodies_[kBallSlots] = {};
    b2CircleShape ballShapes_[kBallSlots];
    b2FixtureDef ballFixtureDefs_[kBallSlots];
    eng::Sprite* ballSprites_[kBallSlots] = {};
    float ballOffsets_[kBallSlots] = {};
    eng::Sprite* obstacleSprites_[kObstacleSlots] = {};
};

/// Makes `body` static (a delayed freeze; never inside a world step). Null is ignored.
void freezeBody(b2Body* body);

}  // namespace course
