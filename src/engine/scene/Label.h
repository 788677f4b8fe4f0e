#pragma once
// TrueType labels.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace eng {

namespace internal {
struct FontFace;
}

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
