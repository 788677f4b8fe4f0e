// TrueType labels: content size from real glyph metrics, the bitmap both backends draw, effects.

#include "MediaFixture.h"

namespace mediatest {
namespace {

using eng::Color4B;
using eng::Label;
using eng::LabelBitmap;
using eng::RefPtr;
using eng::Size;
using eng::TextHAlignment;

constexpr const char* kFont = "fonts/consolab.ttf";

using LabelTest = MediaTest;

// Content size of a throwaway label. A zero width or height in dimensions leaves that side to be
// worked out from the text.
Size sizeOf(const std::string& text, float fontSize, Size dimensions = Size()) {
    RefPtr<Label> label = Label::createWithTTF(text, kFont, fontSize, dimensions);
    return label->getContentSize();
}

/// Columns [first, last] holding any pixel with alpha; (-1, -1) when blank.
std::pair<int, int> inkColumns(const LabelBitmap& bitmap) {
    // Scans column by column and leaves a column at its first inked pixel. first is set once and
    // last moves along, so gaps between glyphs do not matter. With a width of 200, the alpha of
    // pixel (5, 1) is at (200 + 5) * 4 + 3 = 823.
    int first = -1, last = -1;
    for (int x = 0; x < bitmap.width; ++x)
        for (int y = 0; y < bitmap.height; ++y)
            if (bitmap.rgba[std::size_t(y * bitmap.width + x) * 4 + 3] > 0) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// Looks for an exact match of all four channels, so half-transparent edge pixels do not count. An
// empty bitmap gives false.
bool hasPixel(const LabelBitmap& bitmap, Color4B color) {
    for (std::size_t i = 0; i + 3 < bitmap.rgba.size(); i += 4)
        if (bitmap.rgba[i] == color.r && bitmap.rgba[i + 1] == color.g && bitmap.rgba[i + 2] == color.b &&
            bitmap.rgba[i + 3] == color.a)
            return true;
    return false;
}

TEST_F(LabelTest, ContentSizeComesFromTheFontsMetrics) {
    const Size one = sizeOf("W", 20);
    // DejaVu Sans Mono advances 0.6 em a glyph; ascender plus descender is about 1.17 em.
    EXPECT_GE(one.width, 11);
    // At size 20 the estimate is 0.6 * 20 = 12 wide and 1.17 * 20 = 23.4 high. The ranges leave
    // room for rounding to whole pixels.
    EXPECT_LE(one.width, 13);
    EXPECT_GE(one.height, 22);
    EXPECT_LE(one.height, 25);

    // In a fixed-width font four glyphs are exactly four times as wide as one, and the longest
    // line sets the width of several.
    EXPECT_EQ(sizeOf("WWWW", 20), Size(4 * one.width, one.height));
    EXPECT_EQ(sizeOf("WW\nW", 20), Size(2 * one.width, 2 * one.height));
    // A line break at the end opens a second, empty line that counts towards the height.
    EXPECT_EQ(sizeOf("W\n", 20).height, 2 * one.height);
    const Size big = sizeOf("W", 40);
    EXPECT_GT(big.width, 1.8f * one.width);
    EXPECT_GT(big.height, 1.8f * one.height);
    // Empty text has no size at all, not even the height of one line.
    EXPECT_EQ(sizeOf("", 20), Size());

    // Dimensions fix the box; a line too wide for it wraps at a blank.
    EXPECT_EQ(sizeOf("WW WW", 20, Size(200, 0)), Size(200, one.height));
    // "WW WW" needs five glyph widths. A box of three holds only "WW", so the text breaks at the
    // blank into two lines; with no height given, the label grows to fit both.
    EXPECT_EQ(sizeOf("WW WW", 20, Size(3 * one.width, 0)), Size(3 * one.width, 2 * one.height));
    // A height that is given wins over the two lines the text needs.
    EXPECT_EQ(sizeOf("WW WW", 20, Size(3 * one.width, 100)), Size(3 * one.width, 100));
}

TEST_F(LabelTest, BitmapMatchesTheContentSizeAndFollowsAlignment) {
    RefPtr<Label> label = Label::createWithTTF("Hi", kFont, 24, Size(200, 0), TextHAlignment::Left);
    label->setTextColor({255, 255, 0, 255});
    const LabelBitmap& left = label->bitmap();
    EXPECT_EQ(left.width, 200);
    EXPECT_EQ(float(left.height), label->getContentSize().height);
    EXPECT_EQ(left.rgba.size(), std::size_t(left.width * left.height * 4));
    EXPECT_TRUE(hasPixel(left, {255, 255, 0, 255}));
    const auto leftInk = inkColumns(left);
    EXPECT_LT(leftInk.first, 5);
    // Two glyphs at size 24 take about 2 * 14.4 = 29 pixels, so left-aligned ink must end well
    // before column 40 of the 200.
    EXPECT_LT(leftInk.second, 40);

    RefPtr<Label> right = Label::createWithTTF("Hi", kFont, 24, Size(200, 0), TextHAlignment::Right);
    EXPECT_GT(inkColumns(right->bitmap()).second, 190);
    RefPtr<Label> centre = Label::createWithTTF("Hi", kFont, 24, Size(200, 0), TextHAlignment::Center);
    const auto centreInk = inkColumns(centre->bitmap());
    // The middle of the ink is compared with the middle of the box. The slack of 4 allows for the
    // empty margins around the glyphs.
    EXPECT_NEAR((centreInk.first + centreInk.second) / 2.0, 100.0, 4.0);
}

TEST_F(LabelTest, RevisionAndBitmapFollowChanges) {
    RefPtr<Label> label = Label::createWithTTF("1", kFont, 20);
    // The width is copied as a number because the label's bitmap changes with its text.
    const int narrow = label->bitmap().width;
    unsigned revision = label->revision();

    label->setString("1");
    // Setting the same text again must not raise the revision, so anyone who redraws on a new
    // revision is spared the work.
    EXPECT_EQ(label->revision(), revision);
    label->setString("100");
    EXPECT_GT(label->revision(), revision);
    EXPECT_EQ(label->bitmap().width, 3 * narrow);
    EXPECT_EQ(label->getString(), "100");

    revision = label->revision();
    label->setTextColor({0, 0, 255, 255});
    // A colour change alters no size but does alter pixels, so it has to raise the revision as
    // well.
    EXPECT_GT(label->revision(), revision);
    EXPECT_TRUE(hasPixel(label->bitmap(), {0, 0, 255, 255}));
}

TEST_F(LabelTest, OutlineAndShadowGrowTheBitmapAndDrawUnderTheGlyphs) {
    const Size plain = sizeOf("A", 30);
    RefPtr<Label> outlined = Label::createWithTTF("A", kFont, 30);
    outlined->setTextColor({255, 255, 255, 255});
    outlined->enableOutline({255, 0, 0, 255}, 3);
    // An outline of 3 adds its width on both sides, hence 6 in each direction.
    EXPECT_EQ(outlined->getContentSize(), Size(plain.width + 6, plain.height + 6));
    EXPECT_TRUE(hasPixel(outlined->bitmap(), {255, 0, 0, 255}));
    // Both colours must be present in full: the outline shows around the glyph without covering
    // it.
    EXPECT_TRUE(hasPixel(outlined->bitmap(), {255, 255, 255, 255}));

    RefPtr<Label> shadowed = Label::createWithTTF("A", kFont, 30);
    shadowed->enableShadow({0, 0, 0, 255}, Size(4, -2));
    // The box grows by the size of the offset whatever its sign: 4 wider and 2 higher for a shadow
    // at (4, -2).
    EXPECT_EQ(shadowed->getContentSize(), Size(plain.width + 4, plain.height + 2));
    const LabelBitmap& bitmap = shadowed->bitmap();
    EXPECT_TRUE(hasPixel(bitmap, {0, 0, 0, 255}));
    // Right of the glyph's ink only the shadow, offset right and down, shows.
    const auto ink = inkColumns(bitmap);
    int inked = 0, black = 0;
    for (int y = 0; y < bitmap.height; ++y) {
        // Walks down the rightmost inked column, which belongs to the shadow because the shadow is
        // shifted 4 to the right.
        const std::uint8_t* px = &bitmap.rgba[std::size_t(y * bitmap.width + ink.second) * 4];
        if (px[3] == 0) continue;
        ++inked;
        if (px[0] == 0 && px[1] == 0 && px[2] == 0) ++black;
    }
    // Without this check, a column with no ink would pass the comparison below as 0 equal to 0.
    EXPECT_GT(inked, 0);
    EXPECT_EQ(black, inked);
}

TEST_F(LabelTest, MissingOrUnreadableFontGivesAnEmptyLabelThatDrawsNothing) {
    struct Case {
        const char* font;
        const char* logged;
    };
    // This file exists but cannot be parsed, which separates the unreadable case from the missing
    // one.
    writeAsset("fonts/junk.ttf", "not a font");
    for (const Case& c : {Case{"fonts/missing.ttf", "missing file fonts/missing.ttf"},
                          Case{"fonts/junk.ttf", "unreadable font fonts/junk.ttf"}}) {
        SCOPED_TRACE(c.font);
        RefPtr<Label> label = Label::createWithTTF("Score", c.font, 20);
        // A second label in another size uses the same bad font, so the single log line expected
        // below is per font file, not per label or size.
        RefPtr<Label> again = Label::createWithTTF("Again", c.font, 30);
        ASSERT_TRUE(label && again);
        EXPECT_EQ(label->getContentSize(), Size());
        EXPECT_EQ(label->getString(), "Score");
        // Changing the text later must not bring the label to life: it keeps its string but has no
        // size, no pixels and no draw command.
        label->setString("Score 10");
        EXPECT_EQ(label->getContentSize(), Size());
        EXPECT_EQ(label->bitmap().width, 0);
        EXPECT_TRUE(label->bitmap().rgba.empty());
        eng::RenderQueue queue;
        label->draw(queue, eng::AffineTransform::IDENTITY, 255);
        EXPECT_EQ(queue.size(), 0u);
        EXPECT_EQ(countLog("media", c.logged), 1);
    }
}

TEST_F(LabelTest, DrawEmitsOneLabelCommand) {
    RefPtr<Label> label = Label::createWithTTF("Go", kFont, 20);
    EXPECT_EQ(label->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    // An identity matrix with a shift of (30, 40), so the label's origin must land exactly there.
    const eng::AffineTransform moved{1, 0, 0, 1, 30, 40};
    eng::RenderQueue queue;
    label->draw(queue, moved, 77);
    ASSERT_EQ(queue.size(), 1u);
    // std::get throws if the queue holds another kind of command, which would fail the test.
    const auto& command = std::get<eng::LabelCommand>(queue.commands()[0]);
    // The command refers to the label itself and not to a copy, so the label has to stay alive
    // until the queue has been used.
    EXPECT_EQ(command.label, label.get());
    EXPECT_EQ(command.opacity, 77);
    EXPECT_EQ(command.transform.apply(eng::Vec2(0, 0)), eng::Vec2(30, 40));
}

}  // namespace
}  // namespace mediatest
