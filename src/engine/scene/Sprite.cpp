/*
 * Builds sprites and turns each into one textured quad per draw. The create functions allocate,
 * run the matching init and pass the result through finish, which settles ownership. The setters
 * funnel into two overloads, one taking a texture and one a frame, which keep texture_, rect_ and
 * the node's content size in step. draw and drawnReach then read that state, and a null texture_
 * means there is nothing to draw.
 */
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/render/RenderQueue.h"

namespace eng {

namespace {
// Drops the creation reference when init failed and returns null; otherwise the autorelease pool
// takes that reference over, so a caller who wants to keep the sprite must retain it.
Sprite* finish(Sprite* sprite, bool ok) {
    if (!ok) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}
}  // namespace

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    return finish(sprite, sprite->init());
}

Sprite* Sprite::create(const std::string& file) {
    auto* sprite = new Sprite();
    return finish(sprite, sprite->initWithFile(file));
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* sprite = new Sprite();
    return finish(sprite, sprite->initWithTexture(texture));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* sprite = new Sprite();
    return finish(sprite, sprite->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    auto* sprite = new Sprite();
    bool ok = sprite->init();
    // Only a failed init makes this return null: a null frame from the lookup just leaves the
    // sprite empty.
    if (ok) sprite->setSpriteFrame(frameName);
    return finish(sprite, ok);
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

// A missing picture still makes a sprite (an empty one), so a screen with a missing file still builds.
bool Sprite::initWithFile(const std::string& file) {
    if (!init()) return false;
    setTexture(file);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!init()) return false;
    setTexture(texture);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init()) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(const std::string& file) {
    setTexture(TextureCache::getInstance()->addImage(file));
}

void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    rect_ = texture ? Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height) : Rect();
    setContentSize(rect_.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    texture_ = frame ? frame->getTexture() : nullptr;
    rect_ = frame ? frame->getRect() : Rect();
    // The original size can differ from rect_.size, so the anchor is measured on the former while
    // the quad is drawn with the latter.
    setContentSize(frame ? frame->getOriginalSize() : Size());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

float Sprite::drawnReach() const {
    if (!texture_) return -1.0f;
    const Vec2 anchor = getAnchorPoint();
    const Size& content = getContentSize();
    const float px = anchor.x * content.width, py = anchor.y * content.height;
    const float w = rect_.size.width, h = rect_.size.height;
    // Adding the farther horizontal and vertical distances gives a cheap upper bound on the
    // distance from anchor to farthest corner, without a square root. A 100 x 50 picture anchored
    // at its centre gives 50 + 25 = 75, while its corners are about 56 away.
    return std::max(std::fabs(px), std::fabs(w - px)) + std::max(std::fabs(py), std::fabs(h - py));
}

void Sprite::draw(RenderQueue& queue, const AffineTransform& transform, std::uint8_t opacity) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    const float w = rect_.size.width, h = rect_.size.height;
    const float texW = float(texture_->getPixelsWide()), texH = float(texture_->getPixelsHigh());
    const float u0 = rect_.origin.x / texW, u1 = (rect_.origin.x + w) / texW;
    const float vTop = rect_.origin.y / texH, vBottom = (rect_.origin.y + h) / texH;

    QuadCommand quad;
    quad.texture = texture_.get();
    quad.corners[0] = transform.apply(Vec2(0, 0));
    quad.corners[1] = transform.apply(Vec2(w, 0));
    quad.corners[2] = transform.apply(Vec2(w, h));
    quad.corners[3] = transform.apply(Vec2(0, h));
    // A rotated quad is tested by the upright box around its four transformed corners.
    float minX = quad.corners[0].x, maxX = minX, minY = quad.corners[0].y, maxY = minY;
    for (const Vec2& corner : quad.corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    if (!queue.mayShow(minX, minY, maxX, maxY)) return;
    // Corner 0 is at y = 0 and takes vBottom, because rect_ counts y downwards from the texture's
    // top.
    quad.uv[0] = Vec2(u0, vBottom);
    quad.uv[1] = Vec2(u1, vBottom);
    quad.uv[2] = Vec2(u1, vTop);
    quad.uv[3] = Vec2(u0, vTop);
    const Color3B& color = getColor();
    quad.color = Color4B{color.r, color.g, color.b, opacity};
    quad.node = this;
    queue.add(quad);
}

}  // namespace eng
