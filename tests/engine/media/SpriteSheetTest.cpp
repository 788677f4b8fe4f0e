// Property-list sprite sheets and frame animations.

#include "MediaFixture.h"

namespace mediatest {
namespace {

using eng::Animation;
using eng::Rect;
using eng::RefPtr;
using eng::SpriteFrame;
using eng::SpriteFrameCache;

using SpriteSheetTest = MediaTest;

TEST_F(SpriteSheetTest, FramesAreReadInSheetPixelsFromTheTopLeft) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    EXPECT_EQ(frames->addSpriteFramesWithFile(kTortoiseSheet), 2);
    EXPECT_TRUE(frames->isSpriteSheetLoaded(kTortoiseSheet));

    SpriteFrame* first = frames->getSpriteFrameByName("tortois car_1.png");
    SpriteFrame* second = frames->getSpriteFrameByName("tortois car_2.png");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getRect(), Rect(0, 0, 160, 80));
    // The rectangle is taken from the plist as it stands, with y counted down from the top: 80
    // means the lower row.
    EXPECT_EQ(second->getRect(), Rect(160, 80, 160, 80));
    EXPECT_EQ(second->getOriginalSize(), eng::Size(160, 80));
    // The sheet's picture is the plist's textureFileName beside it, shared through the texture cache.
    EXPECT_EQ(first->getTexture(), eng::Director::getInstance()->getTextureCache()->getTextureForKey("sheets/tortois car.png"));
    // Both frames point at one texture object, so drawing them does not need the picture twice.
    EXPECT_EQ(first->getTexture(), second->getTexture());

    // The return value is the number of frames added by this call, so loading a sheet that is
    // already loaded gives 0, the same as a failure. isSpriteSheetLoaded tells the two apart.
    EXPECT_EQ(frames->addSpriteFramesWithFile(kTortoiseSheet), 0);
    // Clearing has to forget the sheet's name as well as its frames; if the name stayed, a later
    // load would be taken for a repeat and add nothing.
    frames->removeAll();
    EXPECT_FALSE(frames->isSpriteSheetLoaded(kTortoiseSheet));
    EXPECT_EQ(frames->getSpriteFrameByName("tortois car_1.png"), nullptr);
}

TEST_F(SpriteSheetTest, MalformedOrMissingSheetsAreLoggedAndAddNothing) {
    // Puts a valid good.png ahead of the frame under test, so a loader that added frames while
    // still reading would leave good.png behind and fail the last check of the loop.
    auto sheet = [](const std::string& frameBody, const std::string& picture = "tortois car.png") {
        return "<plist version=\"1.0\"><dict><key>frames</key><dict>"
               "<key>good.png</key><dict><key>frame</key><string>{{0,0},{10,10}}</string><key>rotated</key><false/></dict>"
               "<key>bad.png</key><dict>" + frameBody + "</dict>"
               "</dict><key>metadata</key><dict><key>textureFileName</key><string>" + picture +
               "</string></dict></dict></plist>";
    };
    struct Case {
        const char* file;
        std::string content;  // empty: the file is not written
        const char* logged;
    };
    // Each case breaks one thing and names the log text expected for it. In outside.plist the
    // frame starts at x = 300 and is 40 wide, so it ends at 340 on a picture 320 wide.
    const Case cases[] = {
        {"sheets/unclosed.plist", "<plist><dict><key>frames</key><dict>", "malformed sheet sheets/unclosed.plist"},
        {"sheets/noframes.plist", "<plist><dict><key>metadata</key><dict/></dict></plist>", "malformed sheet sheets/noframes.plist: no frames dict"},
        {"sheets/badrect.plist", sheet("<key>frame</key><string>{{0,0},{ten,10}}</string>"),
         "malformed sheet sheets/badrect.plist: frame 'bad.png' has a bad rectangle"},
        {"sheets/norect.plist", sheet("<key>offset</key><string>{0,0}</string>"),
         "malformed sheet sheets/norect.plist: frame 'bad.png' has a bad rectangle"},
        {"sheets/outside.plist", sheet("<key>frame</key><string>{{300,0},{40,10}}</string>"),
         "malformed sheet sheets/outside.plist: frame 'bad.png' lies outside"},
        {"sheets/rotated.plist", sheet("<key>frame</key><string>{{0,0},{5,5}}</string><key>rotated</key><true/>"),
         "malformed sheet sheets/rotated.plist: frame 'bad.png' is rotated"},
        {"sheets/nopicture.plist", sheet("<key>frame</key><string>{{0,0},{5,5}}</string>", "gone.png"),
         "missing file sheets/gone.png"},
        {"sheets/absent.plist", "", "missing file sheets/absent.plist"},
    };
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // For absent.plist nothing is written, so the load meets a name with no file behind it.
        if (!c.content.empty()) writeAsset(c.file, c.content);
        EXPECT_EQ(frames->addSpriteFramesWithFile(c.file), 0);
        EXPECT_FALSE(frames->isSpriteSheetLoaded(c.file));
        // SetUp emptied the log and each case has its own file name in the text, so exactly one
        // line can be expected although the cases run in a single test.
        EXPECT_EQ(countLog("media", c.logged), 1);
        EXPECT_EQ(frames->getSpriteFrameByName("good.png"), nullptr);
    }
}

TEST_F(SpriteSheetTest, AnimationKeepsItsFramesAndDuration) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(kTortoiseSheet);
    SpriteFrame* first = frames->getSpriteFrameByName("tortois car_1.png");
    SpriteFrame* second = frames->getSpriteFrameByName("tortois car_2.png");

    // The null entry is skipped and the repeated frame is kept, leaving first, second, first.
    RefPtr<Animation> run = Animation::createWithSpriteFrames({first, nullptr, second, first}, 0.1f, 3);
    ASSERT_EQ(run->getFrames().size(), 3u);
    EXPECT_EQ(run->getFrames()[1].get(), second);
    EXPECT_EQ(run->getLoops(), 3u);
    // Duration covers all the loops: 3 frames x 0.1 s x 3 loops = 0.9 s.
    EXPECT_FLOAT_EQ(run->getDuration(), 0.9f);

    RefPtr<Animation> pictures = Animation::create();
    pictures->addSpriteFrameWithFile("pictures/red.png");
    pictures->addSpriteFrameWithFile("pictures/none.png");
    pictures->addSpriteFrameWithFile("pictures/blue.png");
    // The delay is set after the frames were added and still applies to them: 2 frames x 0.25 s =
    // 0.5 s for a single loop.
    pictures->setDelayPerUnit(0.25f);
    // The missing picture adds no frame, so blue.png moves up to index 1 instead of leaving a null
    // in the list.
    ASSERT_EQ(pictures->getFrames().size(), 2u);
    // A frame made from a plain file covers the whole picture, here 40 by 30.
    EXPECT_EQ(pictures->getFrames()[0]->getRect(), Rect(0, 0, 40, 30));
    EXPECT_EQ(pictures->getFrames()[1]->getRect(), Rect(0, 0, 64, 16));
    EXPECT_FLOAT_EQ(pictures->getDuration(), 0.5f);
    EXPECT_EQ(countLog("media", "missing file pictures/none.png"), 1);
}

}  // namespace
}  // namespace mediatest
