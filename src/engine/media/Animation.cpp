/*
 * Builds frame lists for animations and computes how long they run. Both factories return an
 * autoreleased object, so a caller that keeps one must retain it. Frames go in through
 * addSpriteFrame, which drops null pointers.
 */
#include "engine/media/Animation.h"

#include "engine/media/TextureCache.h"

namespace eng {

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    auto* animation = new Animation();
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->delay_ = delayPerUnit;
    animation->loops_ = loops;
    animation->autorelease();
    return animation;
}

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

void Animation::addSpriteFrameWithFile(const std::string& name) {
    Texture2D* texture = TextureCache::getInstance()->addImage(name);
    if (!texture) return;
    addSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height)));
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) frames_.emplace_back(frame);
}

// An animation with no frames or zero loops lasts 0; 4 frames at 0.25 s with 2 loops last 2 s.
float Animation::getDuration() const { return delay_ * float(frames_.size()) * float(loops_); }

}  // namespace eng
