#pragma once
// The frame's draw list. Scene traversal fills it; the headless backend keeps it for
// inspection and the window backend executes it with GL ES 2.0.

#include <cstdint>
#include <variant>
#include <vector>

#include "engine/base/Types.h"
#include "engine/media/Texture.h"

namespace eng {

class Label;
class Node;

/// A textured quad in screen points (y up): corners lower-left, lower-right, upper-right, upper-left.
struct QuadCommand {
    const Texture2D* texture = nullptr;
    Vec2 corners[4];
    /// Texture coordinates 0..1 of the four corners (v = 0 at the picture's top).
    Vec2 uv[4];
    Color4B color;  ///< node colour with the displayed opacity in a
    const Node* node = nullptr;
};

/// A label's bitmap placed by `transform` (bitmap pixel (0,0) is the top-left of the label's content rectangle).
struct LabelCommand {
    const Label* label = nullptr;
    AffineTransform transform;
    std::uint8_t opacity = 255;
};

/// A textured triangle strip read in place from the owner's arrays (not copied).
struct StripCommand {
    const Texture2D* texture = nullptr;
    const Vec2* vertices = nullptr;
    const Vec2* texCoords = nullptr;
    int first = 0;
    int count = 0;
    /// Node-to-world transform applied to the vertices.
    AffineTransform transform;
    const Node* node = nullptr;
};

/// Limits drawing to a screen rectangle until the matching ClipEnd.
struct ClipBegin { Rect rect; };
struct ClipEnd {};

using RenderCommand = std::variant<QuadCommand, LabelCommand, StripCommand, ClipBegin, ClipEnd>;

/// The command list of one frame.
class RenderQueue {
public:
    void clear() { commands_.clear(); }
    void add(const RenderCommand& command) { commands_.push_back(command); }
    const std::vector<RenderCommand>& commands() const { return commands_; }
    std::size_t size() const { return commands_.size(); }
    /// Number of quads drawn with `texture` (tests).
    std::size_t countQuadsWith(const Texture2D* texture) const;
    /// The screen area being drawn; quads wholly outside it are left out of the list, so a
    /// long course's hundreds of off-screen coins cost nothing to draw. No limit until set.
    void setVisibleArea(const Rect& area) { visible_ = area; limited_ = true; }
    /// Counts the screens shown alone so far (a slide between two is neither): a renderer tells
    /// the first frame of a new screen by a change of it.
    void setScreen(std::uint64_t serial) { screen_ = serial; }
    std::uint64_t screen() const { return screen_; }
    /// Whether a visible area was set.
    bool isLimited() const { return limited_; }
    /// True when a quad with these screen-space bounds can show.
    bool mayShow(float minX, float minY, float maxX, float maxY) const {
        return !limited_ || (maxX >= visible_.getMinX() && minX <= visible_.getMaxX() && maxY >= visible_.getMinY() &&
                             minY <= visible_.getMaxY());
    }

private:
    std::vector<RenderCommand> commands_;
    Rect visible_;
    bool limited_ = false;
    std::uint64_t screen_ = 0;
};

}  // namespace eng
