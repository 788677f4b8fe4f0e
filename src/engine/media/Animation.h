#pragma once
// Frame animations: sprite frames shown one after another.

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/media/SpriteFrame.h"

namespace eng {

/// A sequence of frames shown `delayPerUnit` seconds each, `loops` times.
class Animation : public Ref {
public:
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    static Animation* create();
    /// Appends a whole picture as a frame (missing files are skipped, logged once).
    void addSpriteFrameWithFile(const std::string& name);
    void addSpriteFrame(SpriteFrame* frame);
    void setDelayPerUnit(float seconds) { delay_ = seconds; }
    float getDelayPerUnit() const { return delay_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    /// delayPerUnit × frame count × loops.
    float getDuration() const;

private:
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0.0f;
    unsigned loops_ = 1;
};

}  // namespace eng
