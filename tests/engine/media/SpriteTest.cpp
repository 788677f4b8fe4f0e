// Sprites: sizes follow the picture, quads in world space, empty sprites for missing files.

#include "MediaFixture.h"

namespace mediatest {
namespace {

using eng::AffineTransform;
using eng::QuadCommand;
using eng::RefPtr;
using eng::RenderQueue;
using eng::Size;
using eng::Sprite;
using eng::SpriteFrameCache;
using eng::Vec2;

using SpriteTest = MediaTest;

TEST_F(SpriteTest, SizeFollowsThePictureShown) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kTortoiseSheet);
    RefPtr<Sprite> sprite = Sprite::create("pictures/red.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->getContentSize(), Size(40, 30));
    EXPECT_EQ(sprite->getTextureRect(), eng::Rect(0, 0, 40, 30));

    sprite->setTexture("pictures/blue.png");
    EXPECT_EQ(sprite->getContentSize(), Size(64, 16));
    // A frame shows part of a picture: the content size becomes the frame's 160 by 80, not the
    // sheet's 320 by 160, and the texture rectangle starts at (160,80).
    sprite->setSpriteFrame("tortois car_2.png");
    EXPECT_EQ(sprite->getContentSize(), Size(160, 80));
    EXPECT_EQ(sprite->getTextureRect(), eng::Rect(160, 80, 160, 80));
    // Going from a frame back to a plain texture has to widen the rectangle to the whole picture
    // again. A rectangle left over from the frame would start at (160,80), outside a 40 by 30
    // picture.
    sprite->setTexture(eng::Director::getInstance()->getTextureCache()->addImage("pictures/red.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(40, 30));
    EXPECT_EQ(sprite->getTextureRect(), eng::Rect(0, 0, 40, 30));
    // The bounding box the game hit-tests with follows too.
    sprite->setPosition(100, 100);
    // The anchor is the middle, so the box starts half a size before the position: 100 - 20 = 80
    // and 100 - 15 = 85.
    EXPECT_EQ(sprite->getBoundingBox(), eng::Rect(80, 85, 40, 30));

    EXPECT_EQ(Sprite::createWithSpriteFrameName("tortois car_1.png")->getContentSize(), Size(160, 80));
    EXPECT_EQ(Sprite::create()->getContentSize(), Size());
}

TEST_F(SpriteTest, DrawEmitsOneWorldSpaceQuadWithTopDownTextureCoordinates) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kTortoiseSheet);
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName("tortois car_2.png");
    sprite->setColor({10, 20, 30});
    // Scale by 2, then move by (100,50).
    const AffineTransform scaleAndMove{2, 0, 0, 2, 100, 50};
    RenderQueue queue;
    // The transform is handed in ready-made, so draw uses neither the sprite's position nor its
    // anchor: the local box starts at (0,0).
    sprite->draw(queue, scaleAndMove, 128);

    ASSERT_EQ(queue.size(), 1u);
    const auto& quad = std::get<QuadCommand>(queue.commands()[0]);
    EXPECT_EQ(quad.texture, sprite->getTexture());
    EXPECT_EQ(quad.node, sprite.get());
    // Corners run from bottom-left through bottom-right and top-right to top-left. The 160 by 80
    // frame doubles to 320 by 160, so the far corner is (100 + 320, 50 + 160) = (420,210).
    const Vec2 corners[4] = {{100, 50}, {420, 50}, {420, 210}, {100, 210}};
    // Frame 2 is the sheet's bottom-right quarter: v runs from 0.5 (its top) to 1 (its bottom).
    const Vec2 uv[4] = {{0.5f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.5f}, {0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad.corners[i], corners[i]) << "corner " << i;
        EXPECT_EQ(quad.uv[i], uv[i]) << "corner " << i;
    }
    // The three colour channels come from setColor and the alpha from the opacity passed to draw.
    EXPECT_EQ(quad.color, (eng::Color4B{10, 20, 30, 128}));
    EXPECT_EQ(queue.countQuadsWith(sprite->getTexture()), 1u);
    EXPECT_EQ(queue.countQuadsWith(nullptr), 0u);
}

TEST_F(SpriteTest, RunningSceneDrawsVisibleSpritesWhereTheirAnchorSays) {
    eng::Director* director = eng::Director::getInstance();
    director->setOpenGLView(eng::GLView::create("test"));
    eng::Scene* scene = eng::Scene::create();
    Sprite* red = Sprite::create("pictures/red.png");
    Sprite* hidden = Sprite::create("pictures/blue.png");
    red->setPosition(100, 100);
    hidden->setVisible(false);
    scene->addChild(red);
    scene->addChild(hidden);
    // This sprite has no picture, so it is in the scene and visible but must add no quad.
    scene->addChild(Sprite::create("pictures/lost.png"));
    director->runWithScene(scene);
    platform().frame();

    const RenderQueue& queue = director->getRenderQueue();
    // blue.png did load, so this looks for a real texture and the zero is due to the sprite being
    // invisible.
    EXPECT_EQ(queue.countQuadsWith(hidden->getTexture()), 0u);
    ASSERT_EQ(queue.countQuadsWith(red->getTexture()), 1u);
    // One quad in the whole queue also rules out a quad without a texture from the lost picture.
    ASSERT_EQ(queue.size(), 1u);
    const auto& quad = std::get<QuadCommand>(queue.commands()[0]);
    // Opposite corners of a 40 by 30 picture centred on (100,100): 20 to each side, 15 up and
    // down.
    EXPECT_EQ(quad.corners[0], Vec2(80, 85));
    EXPECT_EQ(quad.corners[2], Vec2(120, 115));
}

TEST_F(SpriteTest, MissingPictureGivesAnEmptySpriteThatDrawsNothing) {
    RefPtr<Sprite> fromFile = Sprite::create("pictures/lost.png");
    RefPtr<Sprite> again = Sprite::create("pictures/lost.png");
    RefPtr<Sprite> fromFrame = Sprite::createWithSpriteFrameName("lost frame.png");
    RefPtr<Sprite> changed = Sprite::create("pictures/red.png");
    // This sprite had a picture before. A failed change must clear the old texture and size, not
    // keep showing red.png.
    changed->setTexture("pictures/lost.png");
    for (Sprite* sprite : {fromFile.get(), again.get(), fromFrame.get(), changed.get()}) {
        // Creation gives an empty sprite rather than null, so callers can go on using the result
        // when a file is lost.
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), Size());
        EXPECT_EQ(sprite->getTexture(), nullptr);
        RenderQueue queue;
        sprite->draw(queue, AffineTransform::IDENTITY, 255);
        EXPECT_EQ(queue.size(), 0u);
    }
    // Three sprites asked for this file, yet the name is logged once.
    EXPECT_EQ(countLog("media", "missing file pictures/lost.png"), 1);
    // A second request for the same lost frame, to show that frame names are logged once too.
    Sprite::createWithSpriteFrameName("lost frame.png");
    EXPECT_EQ(countLog("media", "missing frame lost frame.png"), 1);
}

}  // namespace
}  // namespace mediatest
