// The GL ES renderer checked by its pixels: scenes run on the headless director and are drawn
// offscreen, then read back.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "SdlFixtures.h"
#include "engine/Engine.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/OffscreenRenderer.h"

using namespace eng;
using sdltest::Frame;
using sdltest::isColor;

namespace {

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kYellow{255, 255, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

class GlRendererTest : public ::testing::Test {
protected:
    void start(Size size) {
        HeadlessPlatform::Options options;
        options.size = size;
        options.assetRoot = assets.root();
        platform = std::make_unique<HeadlessPlatform>(options);
        Director::getInstance()->setOpenGLView(GLView::create("test"));
        renderer = std::make_unique<OffscreenRenderer>(size);
        ASSERT_TRUE(renderer->isReady()) << renderer->error();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        renderer.reset();
        Director::getInstance()->reset();
    }
    Frame read() {
        Frame f;
        f.width = int(renderer->size().width);
        f.height = int(renderer->size().height);
        EXPECT_TRUE(renderer->readPixels(f.rgba));
        return f;
    }
    /// One director frame, drawn and read back.
    Frame frame() {
        platform->frame();
        renderer->renderFrame();
        return read();
    }
    /// Draws the next frame depth-ordered into `depth`, then the one after with a fresh renderer
    /// in the plain painter's order: the number of channel values that differ.
    std::size_t differingFromPaintersOrder(Frame& depth) {
        depth = frame();
        ::setenv("CRITTERDRIVE_PAINTER", "1", 1);
        renderer = std::make_unique<OffscreenRenderer>(renderer->size());
        ::unsetenv("CRITTERDRIVE_PAINTER");
        EXPECT_TRUE(renderer->isReady()) << renderer->error();
        const Frame painter = frame();
        if (depth.rgba.size() != painter.rgba.size()) return depth.rgba.size() + painter.rgba.size();
        std::size_t differing = 0;
        for (std::size_t i = 0; i < depth.rgba.size(); ++i) differing += depth.rgba[i] != painter.rgba[i];
        return differing;
    }
    struct Placed {
        std::string file;
        Vec2 at;
        float scale = 1.0f;
    };
    /// Puts a screen of these sprites in place of the running one, at once (no slide).
    void showScreen(const std::vector<Placed>& sprites) {
        Scene* screen = Scene::create();
        for (const Placed& p : sprites) {
            Sprite* s = Sprite::create(p.file);
            s->setPosition(p.at);
            s->setScale(p.scale);
            screen->addChild(s);
        }
        Director::getInstance()->replaceScene(screen);
    }
    Sprite* sprite(const std::string& file, Vec2 at, int z = 0) {
        Sprite* s = Sprite::create(file);
        s->setPosition(at);
        scene->addChild(s, z);
        return s;
    }

    sdltest::TempAssets assets;
    std::unique_ptr<HeadlessPlatform> platform;
    std::unique_ptr<OffscreenRenderer> renderer;
    Scene* scene = nullptr;
};

QuadCommand rectQuad(const Rect& r, Color4B color, const Texture2D* texture = nullptr, float uvMax = 1.0f) {
    QuadCommand q;
    q.texture = texture;
    q.corners[0] = Vec2(r.getMinX(), r.getMinY());
    q.corners[1] = Vec2(r.getMaxX(), r.getMinY());
    q.corners[2] = Vec2(r.getMaxX(), r.getMaxY());
    q.corners[3] = Vec2(r.getMinX(), r.getMaxY());
    q.uv[0] = Vec2(0, uvMax);
    q.uv[1] = Vec2(uvMax, uvMax);
    q.uv[2] = Vec2(uvMax, 0);
    q.uv[3] = Vec2(0, 0);
    q.color = color;
    return q;
}

}  // namespace

TEST_F(GlRendererTest, SpritesLandAtTheirPositionsWithTheirColoursInZOrderThenArrival) {
    for (auto [name, color] : {std::pair{"red.png", kRed}, {"green.png", kGreen}, {"blue.png", kBlue},
                               {"yellow.png", kYellow}, {"white.png", kWhite}})
        assets.solidPng(name, 40, 40, color);
    start(Size(320, 240));
    sprite("red.png", Vec2(60, 60), 2);
    sprite("green.png", Vec2(90, 60), 1);  // later, but under red
    sprite("blue.png", Vec2(200, 60));
    sprite("yellow.png", Vec2(220, 60));  // same z, later: on top
    Sprite* tinted = sprite("white.png", Vec2(160, 180));
    tinted->setColor(Color3B{0, 255, 255});
    tinted->setOpacity(128);

    const Frame f = frame();
    EXPECT_TRUE(isColor(f.at(45, 45), kRed));
    EXPECT_TRUE(isColor(f.at(75, 60), kRed)) << "higher z draws over a later sibling";
    EXPECT_TRUE(isColor(f.at(105, 75), kGreen));
    EXPECT_TRUE(isColor(f.at(190, 60), kBlue));
    EXPECT_TRUE(isColor(f.at(210, 60), kYellow)) << "same z: the later sibling is on top";
    EXPECT_TRUE(isColor(f.at(160, 180), Color4B{0, 128, 128, 255}, 3)) << "colour times straight alpha over black";
    EXPECT_TRUE(isColor(f.at(38, 60), kBlack));
    EXPECT_TRUE(isColor(f.at(160, 60), kBlack));
    EXPECT_TRUE(isColor(f.at(300, 230), kBlack));
    EXPECT_EQ(f.count(Rect(40, 40, 40, 40), kRed), 40 * 40) << "a 40-point picture covers exactly 40 x 40 pixels";

    const std::string file = assets.root() + "/shot.png";
    std::string error;
    ASSERT_TRUE(renderer->saveScreenshot(file, &error)) << error;
    int w = 0, h = 0, n = 0;
    stbi_uc* png = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    const stbi_uc* p = png + ((239 - 45) * 320 + 45) * 4;  // row 0 of the file is the top of the screen
    EXPECT_TRUE(isColor(Color4B{p[0], p[1], p[2], p[3]}, kRed));
    stbi_image_free(png);
}

TEST_F(GlRendererTest, LabelsDrawTheirTextInsideTheirBoxAndFollowTextChanges) {
    assets.font();
    start(Size(320, 240));
    Label* label = Label::createWithTTF("WWW", "fonts/consolab.ttf", 32);
    ASSERT_NE(label, nullptr);
    label->setPosition(Vec2(160, 120));
    scene->addChild(label);

    const Rect box = label->getBoundingBox();
    const Rect screen(0, 0, 320, 240);
    Frame f = frame();
    const int inside = f.count(box, kWhite, 40);
    EXPECT_GT(inside, 150) << "glyph pixels inside the label's box";
    const Rect around(std::floor(box.getMinX()) - 1, std::floor(box.getMinY()) - 1, std::ceil(box.size.width) + 3,
                      std::ceil(box.size.height) + 3);
    EXPECT_EQ(f.count(screen, kBlack, 0) - f.count(around, kBlack, 0),
              320 * 240 - int(around.size.width * around.size.height))
        << "nothing drawn outside the label's box";

    // Same length in a monospaced font: same bitmap size, new pixels.
    label->setString("___");
    ASSERT_EQ(label->getBoundingBox(), box);
    const Rect upperHalf(box.getMinX(), box.getMidY(), box.size.width, box.size.height / 2);
    EXPECT_GT(f.count(upperHalf, kWhite, 40), 50);
    f = frame();
    EXPECT_EQ(f.count(upperHalf, kWhite, 40), 0) << "the new text replaced the old bitmap";
    EXPECT_GT(f.count(box, kWhite, 40), 0);

    label->removeFromParent();
    frame();
    EXPECT_EQ(renderer->lastFrameDrawCalls(), 0);
}

TEST_F(GlRendererTest, StripsAreReadInPlaceFromTheirArraysUnderTheNodeTransform) {
    assets.solidPng("green.png", 8, 8, kGreen);
    start(Size(320, 240));
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage("green.png");
    // The first two vertices would cover the whole screen; `first` skips them.
    std::vector<Vec2> v = {{-1000, -1000}, {1000, 1000}, {0, 0}, {0, 40}, {100, 0}, {100, 40}};
    std::vector<Vec2> t = {{0, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 1}, {1, 0}};
    auto* strip = createAndInit<sdltest::StripNode>(texture, v, t, 2, 4);
    strip->setPosition(Vec2(50, 30));
    strip->setScale(2.0f);
    scene->addChild(strip);

    Frame f = frame();
    EXPECT_EQ(f.count(Rect(50, 30, 200, 80), kGreen), 200 * 80) << "node position and scale applied";
    EXPECT_TRUE(isColor(f.at(45, 50), kBlack));
    EXPECT_TRUE(isColor(f.at(255, 50), kBlack));
    EXPECT_TRUE(isColor(f.at(100, 115), kBlack));

    strip->vertices[4].x = 120.0f;
    strip->vertices[5].x = 120.0f;
    renderer->renderFrame();  // the same frame's queue, drawn again
    f = read();
    EXPECT_TRUE(isColor(f.at(270, 40), kGreen)) << "the owner's arrays are read where they are, not copied";
}

TEST_F(GlRendererTest, ClipsLimitDrawingNestAndEnd) {
    start(Size(320, 240));
    RenderQueue queue;
    queue.add(ClipBegin{Rect(20, 20, 100, 100)});
    queue.add(ClipBegin{Rect(60, 60, 200, 200)});
    queue.add(rectQuad(Rect(0, 0, 320, 240), kWhite));
    queue.add(ClipEnd{});
    queue.add(rectQuad(Rect(0, 0, 40, 40), kRed));
    queue.add(ClipEnd{});
    queue.add(rectQuad(Rect(300, 220, 20, 20), kBlue));
    renderer->render(queue);
    const Frame f = read();

    EXPECT_EQ(f.count(Rect(0, 0, 320, 240), kWhite), 60 * 60) << "nested clips intersect";
    EXPECT_EQ(f.count(Rect(60, 60, 60, 60), kWhite), 60 * 60);
    EXPECT_EQ(f.count(Rect(0, 0, 320, 240), kRed), 20 * 20) << "the outer clip is back after the inner one ends";
    EXPECT_EQ(f.count(Rect(300, 220, 20, 20), kBlue), 20 * 20) << "no clip after the last end";
}

TEST_F(GlRendererTest, SamplingSettingsFollowTheTextureAndItsRevision) {
    const std::vector<std::uint8_t> checker = {0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255};
    assets.png("checker.png", 2, 2, checker);
    start(Size(320, 240));
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage("checker.png");
    ASSERT_NE(texture, nullptr);
    texture->setTexParameters(TexParams{TexFilter::Nearest, TexFilter::Nearest, TexWrap::Repeat, TexWrap::Repeat});
    RenderQueue queue;
    queue.add(rectQuad(Rect(0, 0, 80, 80), kWhite, texture, 2.0f));  // the picture twice each way, 20-pixel cells

    renderer->render(queue);
    Frame f = read();
    EXPECT_TRUE(isColor(f.at(10, 70), kBlack, 0)) << "v = 0 is the picture's top row";
    EXPECT_TRUE(isColor(f.at(30, 70), kWhite, 0));
    EXPECT_TRUE(isColor(f.at(50, 70), kBlack, 0)) << "repeat";
    EXPECT_TRUE(isColor(f.at(70, 50), kBlack, 0));
    EXPECT_TRUE(isColor(f.at(21, 70), kWhite, 0)) << "nearest: a hard edge between cells";

    texture->setTexParameters(TexParams{TexFilter::Linear, TexFilter::Linear, TexWrap::Clamp, TexWrap::Clamp});
    renderer->render(queue);
    f = read();
    EXPECT_TRUE(isColor(f.at(50, 70), kWhite, 0)) << "clamped: past the edge is the last column";
    EXPECT_TRUE(isColor(f.at(20, 70), Color4B{128, 128, 128, 255}, 24)) << "linear: blended between texels";
}

TEST_F(GlRendererTest, ThreeHundredSpritesOverTenPicturesAndTwoStripsTakeAFewDrawCalls) {
    std::vector<Color4B> colors;
    for (int i = 0; i < 10; ++i) {
        colors.push_back(Color4B{std::uint8_t(i * 25), std::uint8_t(255 - i * 25), 128, 255});
        assets.solidPng("p" + std::to_string(i) + ".png", 32, 32, colors.back());
    }
    start(Size(1024, 768));
    for (int i = 0; i < 300; ++i)
        sprite("p" + std::to_string(i / 30) + ".png", Vec2(float((i * 37) % 1000), float((i * 53) % 760)));
    std::vector<Vec2> v(163), t(163);
    for (int i = 0; i < 163; ++i) {
        v[std::size_t(i)] = Vec2(float(i / 2) * 12.6f, i % 2 ? 100.0f : 0.0f);
        t[std::size_t(i)] = Vec2(float(i / 2) * 0.2f, i % 2 ? 0.0f : 1.0f);
    }
    TextureCache* cache = Director::getInstance()->getTextureCache();
    scene->addChild(createAndInit<sdltest::StripNode>(cache->addImage("p0.png"), v, t, 0, 163));
    scene->addChild(createAndInit<sdltest::StripNode>(cache->addImage("p1.png"), v, t, 0, 163));
    const Vec2 lastSprite(float((299 * 37) % 1000), float((299 * 53) % 760));

    Frame f = frame();
    EXPECT_EQ(renderer->lastFrameDrawCalls(), 3) << "the ten pictures share an atlas page: one call, one per strip";
    EXPECT_TRUE(isColor(f.at(int(lastSprite.x), int(lastSprite.y)), colors[9], 1));

    // Repeating pictures keep their own textures: one call per run of a picture.
    for (int i = 0; i < 10; ++i)
        cache->addImage("p" + std::to_string(i) + ".png")
            ->setTexParameters(TexParams{TexFilter::Linear, TexFilter::Linear, TexWrap::Repeat, TexWrap::Repeat});
    f = frame();
    EXPECT_EQ(renderer->lastFrameDrawCalls(), 12);
    EXPECT_TRUE(isColor(f.at(int(lastSprite.x), int(lastSprite.y)), colors[9], 1));
}

TEST_F(GlRendererTest, PicturesSharingAnAtlasPageNeverBleedIntoEachOther) {
    assets.solidPng("red.png", 8, 8, kRed);
    assets.solidPng("green.png", 8, 8, kGreen);
    start(Size(320, 240));
    Sprite* red = sprite("red.png", Vec2(80, 120));
    Sprite* green = sprite("green.png", Vec2(240, 120));
    red->setScale(16.0f);  // 128 x 128 points from 8 x 8 pixels, filtered linearly
    green->setScale(16.0f);
    const Frame f = frame();
    EXPECT_EQ(renderer->lastFrameDrawCalls(), 1);
    EXPECT_EQ(f.count(Rect(16, 56, 128, 128), kRed, 1), 128 * 128) << "red to its very edges";
    EXPECT_EQ(f.count(Rect(176, 56, 128, 128), kGreen, 1), 128 * 128) << "green to its very edges";
}

TEST_F(GlRendererTest, AfterTheGameEndsTheLastFramesFreedNodesAreNotDrawn) {
    assets.solidPng("red.png", 40, 40, kRed);
    assets.font();
    start(Size(320, 240));
    sprite("red.png", Vec2(60, 60));
    Label* label = Label::createWithTTF("Bye", "fonts/consolab.ttf", 32);
    label->setPosition(Vec2(160, 120));
    scene->addChild(label);
    EXPECT_GT(frame().count(Rect(0, 0, 320, 240), kRed), 0);

    Director::getInstance()->end();
    ReleasePool::drain();
    renderer->renderFrame();
    EXPECT_EQ(read().count(Rect(0, 0, 320, 240), kBlack, 0), 320 * 240);
}

// Large pictures draw as trimmed bands with opaque middles, opaque ones under the depth test:
// the pixels must be those of the plain painter's order, whatever is stacked and turned.
TEST_F(GlRendererTest, DepthOrderedTrimmedDrawingShowsThePixelsOfThePaintersOrder) {
    // A hill: transparent above a wavy line, a soft edge, opaque below; and an opaque backdrop.
    const int w = 300, h = 200;
    std::vector<std::uint8_t> hill(std::size_t(w * h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float line = 60.0f + 30.0f * std::sin(float(x) / 23.0f);
            const float a = std::clamp((float(y) - line) * 40.0f, 0.0f, 255.0f);
            std::uint8_t* p = &hill[std::size_t(y * w + x) * 4];
            p[0] = std::uint8_t(x % 256);
            p[1] = std::uint8_t(y);
            p[2] = 90;
            p[3] = std::uint8_t(a);
        }
    assets.png("hill.png", w, h, hill);
    assets.solidPng("sky.png", 64, 64, kBlue);
    assets.solidPng("dot.png", 40, 40, Color4B{255, 255, 0, 128});
    start(Size(640, 480));
    Sprite* sky = sprite("sky.png", Vec2(320, 240));
    sky->setScale(10.0f, 7.5f);
    sprite("hill.png", Vec2(200, 150));
    sprite("hill.png", Vec2(330, 230))->setScale(1.3f, 0.9f);
    Sprite* turned = sprite("hill.png", Vec2(420, 300));
    turned->setRotation(17.0f);
    Sprite* faded = sprite("hill.png", Vec2(300, 380));
    faded->setOpacity(150);
    sprite("dot.png", Vec2(250, 200));
    sprite("sky.png", Vec2(500, 120));
    sprite("dot.png", Vec2(505, 125));

    Frame depth;
    EXPECT_EQ(differingFromPaintersOrder(depth), 0u);
    EXPECT_TRUE(isColor(depth.at(5, 5), kBlue, 1)) << "the backdrop still shows where nothing covers it";
}

// A large opaque backdrop is cut in bands; bands that nearer opaque upright pictures hide whole
// are left out, and a picture covering the view stands in for the colour clear. Neither may
// change a pixel against the painter's order: not at the edges where the hiding pictures meet,
// nor where a turned or faded picture only seems to cover.
TEST_F(GlRendererTest, OpaqueBandsHiddenByNearerPicturesAreLeftOutWithoutChangingAPixel) {
    const int w = 256, h = 256;
    std::vector<std::uint8_t> backdrop(std::size_t(w * h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &backdrop[std::size_t(y * w + x) * 4];
            p[0] = std::uint8_t(x);
            p[1] = std::uint8_t(y);
            p[2] = std::uint8_t((x * 7 + y * 3) % 256);
            p[3] = 255;
        }
    assets.png("backdrop.png", w, h, backdrop);
    assets.solidPng("ground.png", 64, 64, kGreen);
    assets.solidPng("dot.png", 40, 40, Color4B{255, 255, 0, 128});
    start(Size(640, 480));
    Sprite* back = sprite("backdrop.png", Vec2(320, 240));
    back->setScale(2.5f, 1.875f);
    // Two halves meeting at x = 320 hide the lower bands only together.
    Sprite* left = sprite("ground.png", Vec2(160, 100));
    left->setScale(5.0f, 3.2f);
    Sprite* right = sprite("ground.png", Vec2(480, 100));
    right->setScale(5.0f, 3.2f);
    // Turned: its box covers a band its corners do not.
    Sprite* turned = sprite("ground.png", Vec2(320, 330));
    turned->setScale(11.0f, 1.0f);
    turned->setRotation(3.0f);
    Sprite* faded = sprite("backdrop.png", Vec2(320, 420));
    faded->setScale(2.5f, 0.4f);
    faded->setOpacity(120);
    sprite("dot.png", Vec2(320, 200));

    Frame depth;
    EXPECT_EQ(differingFromPaintersOrder(depth), 0u);
    EXPECT_TRUE(isColor(depth.at(320, 10), kGreen, 1)) << "the halves still cover the bottom";
}

// Labels live on the pictures' atlas page: pictures and labels of a screen are one call, and a
// label's place follows its text as it grows past the place, shrinks and is dropped.
TEST_F(GlRendererTest, LabelsShareThePicturesPageAndKeepTheirPixelsAsTheirTextChanges) {
    assets.font();
    // Half see-through, so the panels blend in the queue's order between the labels.
    assets.solidPng("panel.png", 60, 40, Color4B{255, 0, 0, 200});
    start(Size(320, 240));
    sprite("panel.png", Vec2(40, 40), 0);
    Label* label = Label::createWithTTF("7", "fonts/consolab.ttf", 32);
    ASSERT_NE(label, nullptr);
    label->setPosition(Vec2(160, 120));
    scene->addChild(label, 1);
    sprite("panel.png", Vec2(280, 200), 2);
    Label* other = Label::createWithTTF("ok", "fonts/consolab.ttf", 20);
    other->setPosition(Vec2(160, 40));
    scene->addChild(other, 3);

    frame();
    EXPECT_EQ(renderer->lastFrameDrawCalls(), 1) << "pictures and labels from one page";
    // Longer than the place made for "7", back to short, then a fresh renderer with the last text.
    for (const char* text : {"1234567890", "42", "x"}) {
        label->setString(text);
        frame();
    }
    const Frame changed = frame();
    renderer = std::make_unique<OffscreenRenderer>(Size(320, 240));
    ASSERT_TRUE(renderer->isReady()) << renderer->error();
    const Frame fresh = frame();
    ASSERT_EQ(changed.rgba.size(), fresh.rgba.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < changed.rgba.size(); ++i) differing += changed.rgba[i] != fresh.rgba[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(fresh.count(label->getBoundingBox(), kWhite, 40), 10);
    EXPECT_TRUE(isColor(fresh.at(280, 200), Color4B{200, 0, 0, 255}, 2));
    EXPECT_EQ(renderer->lastFrameDrawCalls(), 1);
}

// Pictures placed while the last screen's held the pages spill over several; from the new screen's
// second frame on they are packed onto one page, with the same pixels.
TEST_F(GlRendererTest, AScreenDrawnFromSeveralPagesIsPackedOntoOneFromItsSecondFrame) {
    // A button both screens show keeps its place on the last screen's page, which has no room
    // left, so the next screen's pictures land on a page of their own: spread over two.
    const std::vector<std::string> next = {"b1.png", "b2.png"};
    assets.solidPng("a1.png", 1024, 1024, kBlue);
    assets.solidPng("button.png", 64, 64, kWhite);
    assets.solidPng(next[0], 600, 400, kRed);
    assets.solidPng(next[1], 600, 400, kGreen);
    start(Size(320, 240));
    sprite("a1.png", Vec2(100, 120))->setScale(0.1f);
    sprite("button.png", Vec2(280, 200))->setScale(0.5f);
    frame();

    const Color4B colours[2] = {kRed, kGreen};
    showScreen({{next[0], Vec2(60, 120), 0.15f}, {next[1], Vec2(180, 120), 0.15f}, {"button.png", Vec2(280, 200), 0.5f}});
    const Frame first = frame();
    ASSERT_EQ(renderer->lastFrameDrawCalls(), 2) << "the new screen's pictures did not spill onto a second page";
    const Frame packed = frame();
    EXPECT_EQ(renderer->lastFrameDrawCalls(), 1);
    EXPECT_EQ(first.rgba, packed.rgba);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(isColor(packed.at(60.0f + 120.0f * float(i), 120), colours[i], 2));
    EXPECT_TRUE(isColor(packed.at(280, 200), kWhite, 2));
    EXPECT_EQ(renderer->atlasTexels(), std::size_t(602 + 602 + 66) * 402) << "the old page went with the packing";
    frame();
    EXPECT_EQ(renderer->lastFrameDrawCalls(), 1) << "packed once per screen";
}

// A screen that replaces another at once finds the pages free of the last one's pictures, however
// recently they were drawn: only its own are held from its first frame.
TEST_F(GlRendererTest, AScreenShownAloneLetsTheLastScreensPicturesGoBeforePlacingItsOwn) {
    assets.solidPng("old.png", 1024, 1024, kBlue);
    assets.solidPng("new.png", 200, 100, kRed);
    start(Size(320, 240));
    sprite("old.png", Vec2(160, 120))->setScale(0.1f);
    frame();

    showScreen({{"new.png", Vec2(160, 120), 0.5f}});
    const Frame shown = frame();
    EXPECT_EQ(renderer->lastFrameDrawCalls(), 1);
    EXPECT_EQ(renderer->atlasTexels(), std::size_t(202) * 102) << "only the new screen's picture is held";
    EXPECT_TRUE(isColor(shown.at(160, 120), kRed, 2));
}

// A picture nothing holds any more gives its GPU copy back at the next frame, not after it has
// gone undrawn for a while.
TEST_F(GlRendererTest, APictureLetGoGivesItsGpuCopyBackAtTheNextFrame) {
    assets.solidPng("gone.png", 300, 200, kRed);
    assets.solidPng("kept.png", 100, 50, kGreen);
    start(Size(320, 240));
    Sprite* gone = sprite("gone.png", Vec2(100, 120));
    gone->setScale(0.5f);
    frame();
    sprite("kept.png", Vec2(250, 120));  // on a page of its own, placed a frame later
    frame();
    gone->removeFromParent();
    TextureCache::getInstance()->removeTexture("gone.png");
    frame();
    frame();
    EXPECT_EQ(renderer->atlasTexels(), std::size_t(102) * 52);
}

// A picture covering the whole view with opaque pixels (a loading screen) hides everything drawn
// before it: what it hides gets no GPU copy until the cover goes, and then shows as it would have.
TEST_F(GlRendererTest, WhatAnOpaqueCoverHidesIsNotUploadedUntilItShows) {
    assets.solidPng("cover.png", 160, 120, kBlue);
    assets.solidPng("under.png", 300, 200, kRed);
    assets.solidPng("glass.png", 160, 120, Color4B{0, 0, 255, 128});
    start(Size(320, 240));
    sprite("under.png", Vec2(160, 120))->setScale(0.5f);
    Sprite* cover = sprite("cover.png", Vec2(160, 120), 5);
    cover->setScale(2.0f);
    const Frame covered = frame();
    EXPECT_EQ(renderer->atlasTexels(), std::size_t(162) * 122) << "only the cover is held";
    EXPECT_TRUE(isColor(covered.at(160, 120), kBlue, 2));
    cover->setVisible(false);
    EXPECT_TRUE(isColor(frame().at(160, 120), kRed, 2));

    // A cover that lets light through hides nothing.
    Sprite* glass = sprite("glass.png", Vec2(160, 120), 5);
    glass->setScale(2.0f);
    EXPECT_TRUE(isColor(frame().at(160, 120), Color4B{127, 0, 128, 255}, 3));
}

// Pictures that cover the whole view in turn (a loading screen's pages) are held one at a time.
TEST_F(GlRendererTest, PicturesCoveringTheViewInTurnAreHeldOneAtATime) {
    assets.solidPng("page1.png", 320, 240, kRed);
    assets.solidPng("page2.png", 320, 240, kGreen);
    start(Size(320, 240));
    Sprite* page = sprite("page1.png", Vec2(160, 120));
    for (auto [file, colour] : {std::pair{"page2.png", kGreen}, {"page1.png", kRed}, {"page2.png", kGreen}}) {
        page->setTexture(file);
        EXPECT_TRUE(isColor(frame().at(160, 120), colour, 2)) << file;
        EXPECT_EQ(renderer->atlasTexels(), std::size_t(322) * 242) << file;
    }
}

// A page is as narrow as its pictures allow when that holds them in fewer texels: small pictures
// go below a wide one rather than beside it in its tall rows.
TEST_F(GlRendererTest, APageIsAsNarrowAsItsPicturesAllow) {
    assets.solidPng("wide.png", 1000, 700, kBlue);
    for (const char* small : {"s1.png", "s2.png", "s3.png"}) assets.solidPng(small, 300, 100, kRed);
    start(Size(320, 240));
    sprite("wide.png", Vec2(80, 120))->setScale(0.1f);
    for (int i = 0; i < 3; ++i) sprite("s" + std::to_string(i + 1) + ".png", Vec2(180.0f + 50.0f * float(i), 120))->setScale(0.1f);
    frame();
    EXPECT_EQ(renderer->lastFrameDrawCalls(), 1);
    EXPECT_EQ(renderer->atlasTexels(), std::size_t(1002) * (702 + 102));
}

// A sprite scaled to nothing (a pop-up waiting to grow in) shows no pixel: its picture gets no GPU
// copy until it has a size.
TEST_F(GlRendererTest, APictureDrawnFlatIsNotUploadedUntilItHasASize) {
    assets.solidPng("popup.png", 400, 200, kRed);
    start(Size(320, 240));
    Sprite* popup = sprite("popup.png", Vec2(160, 120));
    for (auto [scaleX, scaleY] : {std::pair{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}}) {
        popup->setScaleX(scaleX);
        popup->setScaleY(scaleY);
        const Frame flat = frame();
        EXPECT_TRUE(isColor(flat.at(160, 120), kBlack, 2));
        EXPECT_EQ(renderer->atlasTexels(), 0u) << scaleX << " x " << scaleY;
    }
    popup->setScale(0.5f);
    EXPECT_TRUE(isColor(frame().at(160, 120), kRed, 2));
    EXPECT_EQ(renderer->atlasTexels(), std::size_t(402) * 202);
}

// The GPU holds what is drawn: a page is as large as what the frame placed on it (the taller
// picture's shelf, rings included, with the smaller beside it) and goes once nothing on it has been
// drawn for a while; a picture drawn again after that is decoded again from its file.
TEST_F(GlRendererTest, PagesHoldWhatIsDrawnAndGoOnceNothingOnThemIsDrawn) {
    assets.solidPng("wide.png", 600, 300, kRed);
    assets.solidPng("small.png", 100, 50, kGreen);
    start(Size(320, 240));
    Sprite* wide = sprite("wide.png", Vec2(80, 120));
    wide->setScale(0.2f);
    Sprite* small = sprite("small.png", Vec2(240, 120));
    const Frame shown = frame();
    EXPECT_TRUE(isColor(shown.at(80, 120), kRed, 2));
    EXPECT_TRUE(isColor(shown.at(240, 120), kGreen, 2));
    EXPECT_EQ(renderer->lastFrameDrawCalls(), 1);
    EXPECT_EQ(renderer->atlasTexels(), std::size_t(602 + 102) * 302);

    wide->removeFromParent();
    small->removeFromParent();
    for (int i = 0; i < 601; ++i) frame();
    EXPECT_EQ(renderer->atlasTexels(), 0u);

    sprite("small.png", Vec2(160, 120));
    EXPECT_TRUE(isColor(frame().at(160, 120), kGreen, 2));
    EXPECT_EQ(renderer->atlasTexels(), std::size_t(102) * 52);
}
