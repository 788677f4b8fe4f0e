#pragma once
// A rectangle of a texture: a whole picture, or one frame of a sprite sheet.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/media/Texture.h"

namespace eng {

/// A rectangle of a texture (a whole picture, or one frame of a sprite sheet).
class SpriteFrame : public Ref {
public:
    /// `rect` in texture pixels with the origin at the picture's top-left corner.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    /// Size in points.
    Size getOriginalSize() const { return rect_.size; }

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> texture_;
    Rect rect_;
};

}  // namespace eng
