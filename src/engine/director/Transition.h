#pragma once
// Scene changes that slide the incoming scene over the outgoing one.

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace eng {

/// The running scene sliding in over the outgoing one. Its name is "transition".
class TransitionScene : public Scene {
public:
    enum class From { Right, Bottom, Top };
    /// `incoming` slides in from `from` over `seconds`; negative or NaN durations count as 0.
    static TransitionScene* create(float seconds, Scene* incoming, From from);
    Scene* getIncoming() const { return incoming_.get(); }
    From getFrom() const { return from_; }
    float getDuration() const { return duration_; }

private:
    friend class Director;
    TransitionScene() = default;
    /// Draws the outgoing scene, then the incoming one over it.
    void draw(RenderQueue& queue, const AffineTransform& transform, std::uint8_t opacity) override;
    /// As drawing would: the transition's own children, then both scenes.
    void arrangeForVisit() override;
    /// Where the incoming scene starts: one screen away on the side it comes from.
    Vec2 startOffset() const;
    RefPtr<Scene> incoming_;
    RefPtr<Scene> outgoing_;
    From from_ = From::Right;
    float duration_ = 0.5f;
    double elapsed_ = 0.0;
};

/// Slides a scene in from the right.
struct TransitionMoveInR { static TransitionScene* create(float seconds, Scene* scene); };
/// Slides a scene in from the bottom.
struct TransitionMoveInB { static TransitionScene* create(float seconds, Scene* scene); };
/// Slides a scene in from the top.
struct TransitionMoveInT { static TransitionScene* create(float seconds, Scene* scene); };

}  // namespace eng
