#pragma once
// The race's parallax backdrop: the sky, the background hill pair, the ground patch pair, the
// candy pair (candy theme only), the far layer of clouds or distant hills and the prop row.
// The sprites belong to the race layer; this object keeps plain pointers to them and moves them
// by fixed amounts each frame, recycling whatever leaves on the left to the right end of its group.

#include <array>
#include <cstddef>
#include <vector>

#include "core/GameState.h"
#include "engine/scene/Sprite.h"

class Backdrop {
public:
    /// The backdrop's groups; the sky is drawn first, the others in the theme's order.
    enum class Group { Sky, Background, Patch, Candy, Far, Props };
    /// Number of groups.
    static constexpr std::size_t kGroupCount = 6;

    /// Creates the theme's sprites, adds them to `raceLayer` in the theme's drawing order and places them for a `visibleSize` screen; a theme outside 1..8 uses theme 1's pictures and rules. Call once, before the race adds its game layer; a null layer builds nothing.
    void build(eng::Node* raceLayer, int theme, const eng::Size& visibleSize);
    /// One frame of motion and recycling from the race's `moveState` and the chassis's horizontal velocity (only its sign is read); moves fixed amounts per call, creates and destroys nothing.
    void step(MoveState moveState, float carVelocityX);
    /// Keeps the scenery standing on the road while the camera rises: every group but the sky is
    /// moved `roadShiftY` race-layer points from where it was built (the far layer half as much,
    /// being far), and pictures recycled later keep that shift. 0 puts everything back.
    void follow(float roadShiftY);
    /// The shift `follow` last applied, in race-layer points.
    float roadShift() const { return shift_; }

    /// The theme whose pictures and rules are in use (1..8), 0 before `build`.
    int theme() const { return theme_; }
    /// A group's members in order (B1 B2..., P1 P2..., C1 C2..., F1..., S1...); empty when the theme has no such group. A pair group has two members on a 4:3 screen and more, edge to edge, on a screen wide enough to need them (its pictures are scaled by scaleY).
    const std::vector<eng::Sprite*>& members(Group group) const { return groups_[index(group)]; }
    /// Centres of a group's members in race-layer points, in member order.
    std::vector<eng::Vec2> positions(Group group) const;
    /// Every backdrop sprite, back to front (the sky first).
    const std::vector<eng::Sprite*>& drawingOrder() const { return drawingOrder_; }

private:
    static constexpr std::size_t index(Group group) { return static_cast<std::size_t>(group); }
    std::vector<eng::Sprite*>& group(Group g) { return groups_[index(g)]; }
    void moveGroup(Group g, float dx);
    void recyclePair(Group g);
    /// Moves each member at or left of −W/2 to its predecessor's x + its gap (design units);
    /// with `reentryHeights` it also takes the next of those heights (design units).
    void recycleRing(Group g, const float* ringGaps, const float* reentryHeights);

    int theme_ = 0;
    float width_ = 0.0f;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    std::array<std::vector<eng::Sprite*>, kGroupCount> groups_;
    /// A pair group's member width, or a row's widest member, in race-layer points.
    std::array<float, kGroupCount> tileWidth_{};
    /// What a row's design gaps are multiplied by (scaleX, or scaleY for joined rows).
    std::array<float, kGroupCount> ringStep_{};
    std::vector<eng::Sprite*> drawingOrder_;
    /// Far-layer re-entries so far; picks the next first-placement height for themes that vary it.
    unsigned farReentries_ = 0;
    float shift_ = 0.0f;
};
