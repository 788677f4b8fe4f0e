/*
 * Turns text into a picture with FreeType in two stages. A layout pass decodes the text, picks
 * glyphs, wraps them into lines and sets the node's content size; a later pass, run when the
 * bitmap is asked for, draws those lines with outline and shadow into RGBA pixels. A revision
 * counter joins the two: each change that affects the picture bumps it, and the bitmap is redrawn
 * when its own number differs. Faces come from a process-wide cache and are shared between labels,
 * so one label's glyph loads overwrite the glyph slot another has used.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/render/RenderQueue.h"
#include "engine/media/FileUtils.h"
#include "engine/scene/Label.h"

namespace eng {

namespace internal {

/// One FreeType face at one size, with the metrics layout needs in whole pixels.
struct FontFace {
    FT_Face face = nullptr;
    int ascender = 0;   ///< pixels above the baseline
    int lineHeight = 0; ///< ascender plus descender
    bool kerning = false;
    // Advances already looked up, by glyph index; filled by advance(), which wrapping calls again
    // and again for the same glyphs.
    std::unordered_map<std::uint32_t, int> advances;

    int advance(std::uint32_t glyph) {
        auto found = advances.find(glyph);
        if (found != advances.end()) return found->second;
        int pixels = 0;
        // FreeType advances are in 1/64 pixel, and adding 32 rounds to the nearest pixel: 480 (7.5
        // pixels) gives 512 >> 6 = 8. A glyph that cannot be loaded is remembered with width 0.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0) pixels = int((face->glyph->advance.x + 32) >> 6);
        advances.emplace(glyph, pixels);
        return pixels;
    }

    int kern(std::uint32_t left, std::uint32_t right) const {
        if (!kerning) return 0;
        FT_Vector delta{0, 0};
        if (FT_Get_Kerning(face, left, right, FT_KERNING_DEFAULT, &delta) != 0) return 0;
        // The default kerning mode is fitted to whole pixels, so the shift only changes the unit:
        // -64 becomes -1, pulling the pair one pixel together.
        return int(delta.x >> 6);
    }

    // Adds up the same kerning and advances by which renderBitmap moves its pen. The two must stay
    // in step, or centred and right-aligned lines drift and text outgrows its box.
    int measure(const std::vector<std::uint32_t>& glyphs) {
        int width = 0;
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            if (i > 0) width += kern(glyphs[i - 1], glyphs[i]);
            width += advance(glyphs[i]);
        }
        return width;
    }
};

}  // namespace internal

namespace {

using internal::FontFace;

/// Faces by (font path, size in 1/64 points); each is opened once for the process' life.
class FontLibrary {
public:
    static FontLibrary& get() {
        static FontLibrary library;
        return library;
    }

    FontFace* face(const std::string& fontFile, float size) {
        FileUtils* files = FileUtils::getInstance();
        if (!files->noteRequest(fontFile)) return nullptr;
        const std::string path = files->fullPathFor(fontFile);
        // A whole number of 1/64 points makes an exact map key, where floats could differ by a
        // hair: 12.5 points becomes 800.
        const long size64 = std::lround(size * 64.0f);
        auto key = std::make_pair(path, size64);
        auto found = faces_.find(key);
        if (found != faces_.end()) return found->second.get();

        std::unique_ptr<FontFace> entry = open(fontFile, path, size64);
        FontFace* result = entry.get();
        // Failures are not stored, so the next label with the same font tries to open it again.
        if (entry) faces_.emplace(std::move(key), std::move(entry));
        return result;
    }

    ~FontLibrary() {
        // Faces go before the library, since FT_Done_FreeType also frees the faces still open in
        // it and their pointers would then dangle.
        for (auto& [key, entry] : faces_) FT_Done_Face(entry->face);
        if (library_) FT_Done_FreeType(library_);
    }

private:
    std::unique_ptr<FontFace> open(const std::string& name, const std::string& path, long size64) {
        // FreeType starts with the first font asked for; after a failure the handle stays null, so
        // a later font tries again.
        if (!library_ && FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            warn("media", "FreeType cannot start; labels stay empty");
            return nullptr;
        }
        FT_Face face = nullptr;
        if (FT_New_Face(library_, path.c_str(), 0, &face) != 0) {
            if (FileUtils::getInstance()->noteUnreadable(name)) warn("media", "unreadable font %s", name.c_str());
            return nullptr;
        }
        // 72 dpi makes one point one pixel, the engine's unit everywhere.
        if (FT_Set_Char_Size(face, 0, size64, 72, 72) != 0) {
            warn("media", "font %s cannot be used at size %.2f", name.c_str(), double(size64) / 64.0);
            FT_Done_Face(face);
            return nullptr;
        }
        auto entry = std::make_unique<FontFace>();
        entry->face = face;
        // Adding 63 rounds up, so that a partial pixel row still gets room: 717 (11.2 pixels)
        // gives 780 >> 6 = 12. The descender is negative in FreeType and is negated before the
        // same rounding.
        entry->ascender = int((face->size->metrics.ascender + 63) >> 6);
        const int descender = int((-face->size->metrics.descender + 63) >> 6);
        entry->lineHeight = entry->ascender + descender;
        entry->kerning = FT_HAS_KERNING(face);
        return entry;
    }

    FT_Library library_ = nullptr;
    std::map<std::pair<std::string, long>, std::unique_ptr<FontFace>> faces_;
};

/// UTF-8 to code points; a malformed byte becomes U+FFFD so text never vanishes silently.
std::vector<std::uint32_t> decodeUtf8(const std::string& text) {
    std::vector<std::uint32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a character. For 0xC3 0xA9, one byte follows and the code is (0x03 << 6) |
        // 0x29 = 0xE9.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        std::uint32_t code = extra == 0 ? lead : extra == 1 ? (lead & 0x1Fu) : extra == 2 ? (lead & 0x0Fu) : (lead & 0x07u);
        // The last continuation byte must lie inside the text before the loop may read it.
        bool ok = extra >= 0 && i + std::size_t(std::max(extra, 0)) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if ((next & 0xC0) != 0x80) ok = false;
            else code = (code << 6) | (next & 0x3Fu);
        }
        // Only the one bad byte is skipped, so decoding picks up again at the next valid lead
        // byte. A text ending in 0xE2 0x82, a three-byte character cut short, gives two U+FFFD.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(code);
        i += std::size_t(extra) + 1;
    }
    return out;
}

// Both shifts are in bitmap pixels and are 0 without a shadow. An offset of (2, -2) points gives 2
// columns right and 2 rows down.
int shadowShiftX(bool shadow, const Size& offset) { return shadow ? int(std::lround(offset.width)) : 0; }
// Bitmap rows grow downward while the offset is in points with y up.
int shadowShiftY(bool shadow, const Size& offset) { return shadow ? -int(std::lround(offset.height)) : 0; }

// Checked before any pixel buffer is allocated. The limit equals 4096 x 4096 pixels, which take 64
// MiB as RGBA.
constexpr long kMaxBitmapPixels = 16L * 1024 * 1024;

}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                            TextHAlignment align) {
    auto* label = new Label();
    // This fails only when Node::init does. A font that cannot be opened still gives a label, with
    // a null face_ and no lines.
    if (!label->initWithTTF(text, fontFile, fontSize, dimensions, align)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                        TextHAlignment align) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    text_ = text;
    fontFile_ = fontFile;
    // Written as a negated comparison so that NaN is caught as well, since every comparison with
    // NaN is false.
    if (!(fontSize >= 1.0f) || !std::isfinite(fontSize)) {
        warn("media", "label font size %g is not usable; 1 is used", double(fontSize));
        fontSize = 1.0f;
    }
    fontSize_ = fontSize;
    // 0 on an axis means the text decides that size, so negative and non-finite values are turned
    // into 0.
    dimensions_ = Size(std::isfinite(dimensions.width) ? std::max(0.0f, dimensions.width) : 0.0f,
                       std::isfinite(dimensions.height) ? std::max(0.0f, dimensions.height) : 0.0f);
    align_ = align;
    face_ = FontLibrary::get().face(fontFile, fontSize_);
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    // Setting the same text again, as a score display may do each frame, costs no layout and keeps
    // the bitmap.
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    if (color == textColor_) return;
    textColor_ = color;
    // Colour changes no measurements, so the lines stand and only the bitmap is marked stale.
    ++revision_;
}

void Label::enableOutline(const Color4B& color, int size) {
    outline_ = size > 0;
    outlineColor_ = color;
    outlineSize_ = std::max(0, size);
    // The outline takes room on all four sides, which can change both the wrapping and the content
    // size.
    relayout();
}

// The shadow is drawn sharp: `blur` is accepted so callers written for soft shadows still build.
void Label::enableShadow(const Color4B& color, const Size& offset, int /*blur*/) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = Size(std::isfinite(offset.width) ? offset.width : 0.0f, std::isfinite(offset.height) ? offset.height : 0.0f);
    relayout();
}

void Label::relayout() {
    // Bumped ahead of the early return, so that a label without a face drops its old bitmap as
    // well.
    ++revision_;
    lines_.clear();
    if (!face_) {
        setContentSize(Size());
        return;
    }
    const int pad = outline_ ? outlineSize_ : 0;
    const int shadowW = std::abs(shadowShiftX(shadow_, shadowOffset_));
    const int shadowH = std::abs(shadowShiftY(shadow_, shadowOffset_));
    // Room left for glyphs in a fixed-width box: 200 points with an outline of 2 and a shadow 3
    // across leave 200 - 4 - 3 = 193. Without a set width nothing wraps.
    const int maxWidth = dimensions_.width > 0 ? int(dimensions_.width) - 2 * pad - shadowW : INT_MAX;

    if (!text_.empty()) {
        const std::vector<std::uint32_t> codes = decodeUtf8(text_);
        const std::uint32_t space = FT_Get_Char_Index(face_->face, ' ');
        std::size_t start = 0;
        // The comparison includes the end so that a final newline opens an empty last line: "a\n"
        // gives two lines.
        while (start <= codes.size()) {
            const auto end = std::size_t(std::find(codes.begin() + std::ptrdiff_t(start), codes.end(), std::uint32_t('\n')) - codes.begin());
            std::vector<std::vector<std::uint32_t>> words(1);
            for (std::size_t i = start; i < end; ++i) {
                // Each blank starts a new word, so two blanks in a row leave an empty word between
                // them and the spacing survives inside a line.
                if (codes[i] == ' ') words.emplace_back();
                else words.back().push_back(FT_Get_Char_Index(face_->face, codes[i]));
            }
            // Greedy wrapping at blanks; a word wider than the box keeps a line to itself.
            std::vector<std::uint32_t> current = words.front();
            for (std::size_t k = 1; k < words.size(); ++k) {
                std::vector<std::uint32_t> candidate = current;
                candidate.push_back(space);
                candidate.insert(candidate.end(), words[k].begin(), words[k].end());
                // The joined line is measured as a whole, which counts the kerning on both sides
                // of the blank.
                if (face_->measure(candidate) <= maxWidth) {
                    current = std::move(candidate);
                } else {
                    // The blank at the break goes into neither line, so it cannot push centred or
                    // right-aligned text aside.
                    lines_.push_back({std::move(current), 0});
                    current = words[k];
                }
            }
            lines_.push_back({std::move(current), 0});
            start = end + 1;
        }
        // Lines are stored with width 0 and measured here, once their glyphs are final.
        for (Line& line : lines_) line.width = face_->measure(line.glyphs);
    }

    int textWidth = 0;
    for (const Line& line : lines_) textWidth = std::max(textWidth, line.width);
    const int textHeight = int(lines_.size()) * face_->lineHeight;
    // A set dimension wins even over larger text, and renderBitmap then cuts off what falls
    // outside. Otherwise text 50 wide with an outline of 2 and a shadow 3 across gives 50 + 4 + 3
    // = 57.
    const float width = dimensions_.width > 0 ? dimensions_.width : float(lines_.empty() ? 0 : textWidth + 2 * pad + shadowW);
    const float height = dimensions_.height > 0 ? dimensions_.height : float(lines_.empty() ? 0 : textHeight + 2 * pad + shadowH);
    setContentSize(Size(width, height));
}

const LabelBitmap& Label::bitmap() const {
    // The bitmap's number starts at ~0u and revision_ at 0, so the first call always draws.
    if (bitmapRevision_ != revision_) {
        renderBitmap();
        bitmapRevision_ = revision_;
    }
    return bitmap_;
}

void Label::renderBitmap() const {
    // Emptied first, so each early return leaves a 0 x 0 picture. bitmap() still records the
    // revision, and the size warning is not repeated until the label changes.
    bitmap_ = LabelBitmap{};
    const int width = int(std::ceil(getContentSize().width));
    const int height = int(std::ceil(getContentSize().height));
    if (!face_ || lines_.empty() || width <= 0 || height <= 0) return;
    if (long(width) * long(height) > kMaxBitmapPixels) {
        warn("media", "label \"%s\" is too large to draw (%dx%d)", text_.c_str(), width, height);
        return;
    }
    const int pad = outline_ ? outlineSize_ : 0;
    const int dx = shadowShiftX(shadow_, shadowOffset_);
    const int dy = shadowShiftY(shadow_, shadowOffset_);
    // A shadow to the left or upward needs its room before the text. With an outline of 2, a shift
    // of -3 starts the text at 5, while a shift of 3 leaves it at 2.
    const int originX = pad + std::max(0, -dx);
    const int originY = pad + std::max(0, -dy);
    const int innerWidth = width - 2 * pad - std::abs(dx);

    std::vector<std::uint8_t> glyphMask(std::size_t(width) * std::size_t(height), 0);
    FT_Face face = face_->face;
    for (std::size_t row = 0; row < lines_.size(); ++row) {
        const Line& line = lines_[row];
        int penX = originX;
        // The clamp keeps a line wider than the box at the left edge, so its beginning stays
        // visible.
        if (align_ == TextHAlignment::Center) penX += std::max(0, (innerWidth - line.width) / 2);
        if (align_ == TextHAlignment::Right) penX += std::max(0, innerWidth - line.width);
        // With originY 2, line height 20 and ascender 16, the second line's baseline is row 2 + 20
        // + 16 = 38.
        const int baseline = originY + int(row) * face_->lineHeight + face_->ascender;
        for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
            if (i > 0) penX += face_->kern(line.glyphs[i - 1], line.glyphs[i]);
            // The copy below reads one coverage byte per pixel, which holds for the gray mode
            // alone. A glyph that is skipped still moves the pen.
            if (FT_Load_Glyph(face, line.glyphs[i], FT_LOAD_RENDER) == 0 && face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                const FT_Bitmap& glyph = face->glyph->bitmap;
                const int left = penX + face->glyph->bitmap_left;
                const int top = baseline - face->glyph->bitmap_top;
                for (int y = 0; y < int(glyph.rows); ++y) {
                    const int targetY = top + y;
                    if (targetY < 0 || targetY >= height) continue;
                    // Rows lie pitch bytes apart, which may be more than the glyph's width.
                    const unsigned char* source = glyph.buffer + std::ptrdiff_t(y) * glyph.pitch;
                    for (int x = 0; x < int(glyph.width); ++x) {
                        const int targetX = left + x;
                        if (targetX < 0 || targetX >= width) continue;
                        std::uint8_t& cell = glyphMask[std::size_t(targetY) * std::size_t(width) + std::size_t(targetX)];
                        // Taking the larger value keeps the edge of a neighbouring glyph whose box
                        // overlaps this one.
                        cell = std::max(cell, source[x]);
                    }
                }
            }
            // On a cache miss this loads into the face's one glyph slot, so it must follow the
            // copying of the bitmap.
            penX += face_->advance(line.glyphs[i]);
        }
    }

    auto at = [width](const std::vector<std::uint8_t>& mask, int x, int y) {
        return mask[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    };
    std::vector<std::uint8_t> outlineMask;
    if (outline_) {
        // Offsets within the outline's radius r, where the extra r in the limit rounds the disc
        // out. For r = 1 the limit is 2 and the diagonals count, giving 9 offsets; for r = 2 it is
        // 6 and only the four corners drop out, giving 21.
        std::vector<std::pair<int, int>> disc;
        for (int oy = -outlineSize_; oy <= outlineSize_; ++oy)
            for (int ox = -outlineSize_; ox <= outlineSize_; ++ox)
                if (ox * ox + oy * oy <= outlineSize_ * outlineSize_ + outlineSize_) disc.emplace_back(ox, oy);
        outlineMask.assign(glyphMask.size(), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Each pixel takes the strongest glyph coverage within the disc, which thickens
                // the text and keeps its soft edges. The work grows with the square of the outline
                // size.
                std::uint8_t best = 0;
                for (auto [ox, oy] : disc) {
                    const int sx = x + ox, sy = y + oy;
                    if (sx >= 0 && sx < width && sy >= 0 && sy < height) best = std::max(best, at(glyphMask, sx, sy));
                }
                outlineMask[std::size_t(y) * std::size_t(width) + std::size_t(x)] = best;
            }
    }
    // With an outline the shadow is cast by the thickened shape, not by the bare glyphs.
    const std::vector<std::uint8_t>& shape = outline_ ? outlineMask : glyphMask;

    // Straight-alpha "over", bottom to top: shadow, outline, glyphs.
    auto over = [](float* dst, const Color4B& color, std::uint8_t coverage) {
        const float sa = float(color.a) / 255.0f * float(coverage) / 255.0f;
        // Leaving here when nothing is added also avoids dividing 0 by 0 on an empty pixel.
        if (sa <= 0.0f) return;
        const float da = dst[3];
        const float oa = sa + da * (1.0f - sa);
        const float src[3] = {float(color.r) / 255.0f, float(color.g) / 255.0f, float(color.b) / 255.0f};
        // Dividing by the new alpha keeps the colour unmultiplied. White at alpha 0.5 over opaque
        // black gives alpha 1 and colour 0.5.
        for (int c = 0; c < 3; ++c) dst[c] = (src[c] * sa + dst[c] * da * (1.0f - sa)) / oa;
        dst[3] = oa;
    };
    bitmap_.width = width;
    bitmap_.height = height;
    bitmap_.rgba.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float pixel[4] = {0, 0, 0, 0};
            if (shadow_) {
                // Looks back from the target to the pixel that casts the shadow: with a shift of
                // 2, column 10 reads column 8.
                const int sx = x - dx, sy = y - dy;
                if (sx >= 0 && sx < width && sy >= 0 && sy < height) over(pixel, shadowColor_, at(shape, sx, sy));
            }
            if (outline_) over(pixel, outlineColor_, at(outlineMask, x, y));
            over(pixel, textColor_, at(glyphMask, x, y));
            std::uint8_t* out = &bitmap_.rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            for (int c = 0; c < 4; ++c) out[c] = std::uint8_t(std::lround(pixel[c] * 255.0f));
        }
}

void Label::draw(RenderQueue& queue, const AffineTransform& transform, std::uint8_t opacity) {
    if (!face_ || lines_.empty()) return;
    LabelCommand command;
    // The queue keeps a bare pointer, so the label must outlive the commands that name it.
    command.label = this;
    command.transform = transform;
    command.opacity = opacity;
    queue.add(command);
}

}  // namespace eng
