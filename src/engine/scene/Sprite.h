#pragma once
// Sprites: pictures and sheet frames on screen.

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

/// A picture on screen. Anchor (0.5, 0.5); content size = the picture's (or frame's) size.
/// A sprite made from a missing file is an empty node that draws nothing (the file is logged once).
class Sprite : public Node {
public:
    /// An empty sprite with no picture.
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// A frame from the sprite-frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture2D* texture);
    bool initWithSpriteFrame(SpriteFrame* frame);

    /// Shows another picture file; the content size becomes the new picture's size.
    void setTexture(const std::string& file);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    /// Shows a frame; the content size becomes the frame's size.
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    /// The texture rectangle drawn, in texture pixels (origin top-left).
    const Rect& getTextureRect() const { return rect_; }

    void draw(RenderQueue& queue, const AffineTransform& transform, std::uint8_t opacity) override;

protected:
    /// Its quad: its rectangle, measured from the anchor.
    float drawnReach() const override;
    Sprite() = default;

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
};

}  // namespace eng
