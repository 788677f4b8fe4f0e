#pragma once
// What stands on a course besides its obstacles: the start and finish walls that keep the car on
// it, the coins in bunches along it, and the finish flag. Sprites join the course node; bodies
// belong to the race's world.

#include <box2d/box2d.h>

#include <vector>

#include "course/TerrainProfile.h"
#include "engine/Engine.h"

namespace course {

/// The layout factors and visible size a course lays itself out by.
struct CourseLayout {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float scaleMin = 1.0f;
    eng::Size visibleSize;
};

/// Walls, coins and the finish flag of one course.
class CourseItems {
public:
    /// Builds the start wall: its hidden sprite on `course`, its body in `world` (no body without a world).
    void putStartWall(eng::Node& course, b2World* world, const TerrainProfile& profile, const CourseLayout& layout);
    /// Lays out every coin (appended to `coinList`), the finish flag and the finish wall for
    /// `LevelNumber`; sets `endFlagStaus` once the flag is placed.
    void generate(eng::Node& course, b2World* world, const TerrainProfile& profile, const CourseLayout& layout,
                  std::vector<eng::Sprite*>& coinList);

    /// The latest wall's fixture (the finish wall's until the start wall is built); null before, or on a collapsed screen.
    b2Fixture* collider() const { return collider_; }
    /// The finish flag, or null while none is placed.
    eng::Sprite* flag() const { return flag_; }
    /// Where the car reaches the finish (course points): the flag's picture scaled scaleX by
    /// scaleY around it, as the finish has always been judged on every screen, while the flag
    /// itself is drawn unstretched. Empty while no flag is placed.
    eng::Rect finishBox() const {
        if (!finishBox_ || !flag_) return eng::Rect();
        finishBox_->setPosition(flag_->getPosition());
        return finishBox_->getBoundingBox();
    }

private:
    void placeFinish(eng::Node& course, b2World* world, const TerrainProfile& profile, const CourseLayout& layout, int m);

    b2Fixture* collider_ = nullptr;
    eng::Sprite* flag_ = nullptr;
    /// A node outside the scene the flag's size and old stretch, at the flag's place, whose box is finishBox.
    eng::RefPtr<eng::Node> finishBox_;
};

/// A repeat-forever frame animation of whole pictures.
eng::ActionPtr loopingAnimation(const char* const* frames, std::size_t count, float secondsPerFrame);

}  // namespace course
