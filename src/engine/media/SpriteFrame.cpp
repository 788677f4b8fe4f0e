/*
 * Creates autoreleased frames that hold a reference to their texture; a null texture gives a null
 * frame.
 */
#include "engine/media/SpriteFrame.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->autorelease();
    return frame;
}

}  // namespace eng
