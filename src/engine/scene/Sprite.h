#pragma once
// Sprites (pictures and sheet frames) and TrueType labels.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/media/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

namespace internal {
struct FontFace;
}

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
    Sprite() = default;

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
};

enum class TextHAlignment { Left, Center, Right };

/// An alpha-coverage picture of a label's text, made with FreeType (both backends draw this).
struct LabelBitmap {
    int width = 0;
    int height = 0;
    /// RGBA, premultiplied-free, row 0 at the top.
    std::vector<std::uint8_t> rgba;
};

/// A line (or lines) of TrueType text. Anchor (0.5, 0.5); content size from the font's real glyph metrics.
class Label : public Node {
public:
    /// A label in `fontFile` (an asset name) at `fontSize` points. A missing font logs once and gives an empty label.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlignment align = TextHAlignment::Left);
    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                     TextHAlignment align);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    /// An outline of `size` points around the glyphs.
    void enableOutline(const Color4B& color, int size);
    /// A shadow offset by `offset` points.
    void enableShadow(const Color4B& color = Color4B{0, 0, 0, 128}, const Size& offset = Size(2, -2), int blur = 0);
    float getFontSize() const { return fontSize_; }
    const std::string& getFontFile() const { return fontFile_; }
    /// The rendered text (rebuilt lazily when text, font or effects change).
    const LabelBitmap& bitmap() const;
    /// Bumped whenever the bitmap changes.
    unsigned revision() const { return revision_; }

    void draw(RenderQueue& queue, const AffineTransform& transform, std::uint8_t opacity) override;

protected:
    Label() = default;

private:
    struct Line {
        std::vector<std::uint32_t> glyphs;  // glyph indices of the face
        int width = 0;                      // pixels, advances plus kerning
    };
    void relayout();
    void renderBitmap() const;
    std::vector<Line> lines_;
    internal::FontFace* face_ = nullptr;  // owned by the font cache, shared by labels of one font and size
    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12.0f;
    Size dimensions_;
    TextHAlignment align_ = TextHAlignment::Left;
    Color4B textColor_;
    bool outline_ = false;
    Color4B outlineColor_;
    int outlineSize_ = 0;
    bool shadow_ = false;
    Color4B shadowColor_;
    Size shadowOffset_;
    unsigned revision_ = 0;
    mutable LabelBitmap bitmap_;
    mutable unsigned bitmapRevision_ = ~0u;
};

}  // namespace eng
