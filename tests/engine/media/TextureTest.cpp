// Pictures: sizes from real files, lazy pixels, the cache and its purge, and where files are found.

#include "MediaFixture.h"

#include <algorithm>
#include <fstream>

namespace mediatest {
namespace {

using eng::Director;
using eng::FileUtils;
using eng::RefPtr;
using eng::Texture2D;

using TextureTest = MediaTest;

TEST_F(TextureTest, SizeComesFromThePngAndPixelsDecodeOnDemand) {
    RefPtr<Texture2D> red = Texture2D::createFromFile("pictures/red.png");
    RefPtr<Texture2D> blue = Texture2D::createFromFile("pictures/blue.png");
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(red->getPixelsWide(), 40);
    EXPECT_EQ(red->getPixelsHigh(), 30);
    EXPECT_EQ(blue->getContentSize(), eng::Size(64, 16));
    // Ids tell textures apart, so two pictures must not share one.
    EXPECT_NE(red->id(), blue->id());

    const std::uint8_t* pixels = red->pixelsRGBA();
    ASSERT_NE(pixels, nullptr);
    // Row 0 is the top of the picture: the green marker, then the red fill.
    EXPECT_EQ((std::vector<int>{pixels[0], pixels[1], pixels[2], pixels[3]}), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ((std::vector<int>{pixels[4], pixels[5], pixels[6], pixels[7]}), (std::vector<int>{255, 0, 0, 255}));
    // The same pointer comes back, so the second call reuses the decoded buffer instead of making
    // another.
    EXPECT_EQ(red->pixelsRGBA(), pixels);
}

// Decoding ahead hands the renderer the same pixels as decoding on first use, whether the worker
// got to a picture, the pool stopped before it did, or the file was no picture after all.
TEST_F(TextureTest, PicturesDecodedAheadAreThoseDecodedOnFirstUse) {
    const std::vector<std::string> names{"pictures/red.png", "pictures/blue.png", "sheets/tortois car.png"};
    std::vector<std::vector<std::uint8_t>> expected;
    for (const std::string& name : names) {
        RefPtr<Texture2D> t = Texture2D::createFromFile(name);
        // Four bytes a pixel: red.png gives 40 x 30 x 4 = 4800. The factors are widened before
        // multiplying so that the product is not computed in int.
        const std::size_t bytes = std::size_t(t->getPixelsWide()) * std::size_t(t->getPixelsHigh()) * 4;
        // The bytes are copied out, so the reference outlives the texture, which is released at
        // the end of each pass.
        expected.emplace_back(t->pixelsRGBA(), t->pixelsRGBA() + bytes);
    }
    for (const bool stopFirst : {false, true}) {
        SCOPED_TRACE(stopFirst ? "pool stopped before the pictures were drawn" : "pool running");
        eng::PictureDecoder::start(2);
        std::vector<RefPtr<Texture2D>> ahead;
        for (const std::string& name : names) ahead.emplace_back(Texture2D::createFromFile(name));
        // Pictures the workers had not reached by now must still decode when their pixels are
        // asked for below.
        if (stopFirst) eng::PictureDecoder::stop();
        for (std::size_t i = 0; i < names.size(); ++i) {
            ASSERT_NE(ahead[i]->pixelsRGBA(), nullptr) << names[i];
            EXPECT_TRUE(std::equal(expected[i].begin(), expected[i].end(), ahead[i]->pixelsRGBA())) << names[i];
        }
        // On the stopFirst pass this is a second stop in a row; on the other it ends the running
        // pool before the next start.
        eng::PictureDecoder::stop();
    }
    // A picture cut short after its header has a size but no pixels, decoded ahead or not.
    std::ifstream whole(assets() + "/pictures/red.png", std::ios::binary);
    // A PNG's 8-byte signature and its 25-byte IHDR chunk make 33 bytes: enough to read the size,
    // with no image data after it.
    std::string header(33, '\0');
    whole.read(header.data(), 33);
    writeAsset("pictures/cut.png", header);
    eng::PictureDecoder::start(1);
    RefPtr<Texture2D> cut = Texture2D::createFromFile("pictures/cut.png");
    // Creation succeeds because the size is readable; the failure shows only when the pixels are
    // asked for.
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixelsRGBA(), nullptr);
    EXPECT_EQ(countLog("media", "undecodable picture pictures/cut.png"), 1);
    eng::PictureDecoder::stop();
}

// Workers decoding side by side never hold more decoded pixels waiting than the cap, however many
// pictures a screen loads at once; the pictures they leave decode on first use, unchanged.
TEST_F(TextureTest, PicturesDecodedAheadNeverWaitPastTheCap) {
    const eng::Color4B colours[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        names.push_back("pictures/big" + std::to_string(i) + ".png");
        writePng(names.back(), 1024, 768, colours[i % 3]);
    }
    eng::PictureDecoder::start(6);
    std::vector<RefPtr<Texture2D>> loaded;
    for (const std::string& name : names) loaded.emplace_back(Texture2D::createFromFile(name));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::uint8_t* pixels = loaded[i]->pixelsRGBA();
        ASSERT_NE(pixels, nullptr) << names[i];
        const std::size_t last = (std::size_t(1024) * 768 - 1) * 4;
        EXPECT_EQ(pixels[last + i % 3], 255) << names[i];
    }
    EXPECT_GT(eng::PictureDecoder::mostWaitingBytes(), 0u) << "nothing was decoded ahead";
    EXPECT_LE(eng::PictureDecoder::mostWaitingBytes(), eng::PictureDecoder::waitingCap());
    eng::PictureDecoder::stop();
}

TEST_F(TextureTest, MissingOrUnreadableFilesGiveNullAndAreLoggedOnce) {
    struct Case {
        const char* name;
        const char* logged;
        bool missing;
    };
    // The two failures differ: nothing.png does not exist, while junk.png exists but holds no
    // picture.
    for (const Case& c : {Case{"pictures/nothing.png", "missing file pictures/nothing.png", true},
                          Case{"pictures/junk.png", "unreadable picture pictures/junk.png", false}}) {
        SCOPED_TRACE(c.name);
        auto* cache = Director::getInstance()->getTextureCache();
        EXPECT_EQ(cache->addImage(c.name), nullptr);
        // Asking again, through the cache and then directly, must fail the same way without a
        // second log line.
        EXPECT_EQ(cache->addImage(c.name), nullptr);
        EXPECT_EQ(Texture2D::createFromFile(c.name), nullptr);
        EXPECT_EQ(countLog("media", c.logged), 1);
        // Only a file that is not there counts as missing; junk.png was found, so it appears among
        // the requested names alone.
        EXPECT_EQ(FileUtils::getInstance()->missingNames().count(c.name), c.missing ? 1u : 0u);
        EXPECT_EQ(FileUtils::getInstance()->requestedNames().count(c.name), 1u);
        // A failed load leaves no entry in the cache, not even a null one.
        EXPECT_EQ(cache->count(), 0u);
    }
}

TEST_F(TextureTest, FileNamesAreRelativeToTheAssetRoot) {
    FileUtils* files = FileUtils::getInstance();
    EXPECT_EQ(files->getAssetRoot(), assets());
    EXPECT_EQ(files->fullPathFor("fonts/consolab.ttf"), assets() + "/fonts/consolab.ttf");
    EXPECT_TRUE(files->isFileExist("fonts/consolab.ttf"));
    // An absolute path is passed through without the asset root in front.
    EXPECT_EQ(files->fullPathFor("/etc/hostname"), "/etc/hostname");
    // A folder of that name exists, but only files count.
    EXPECT_FALSE(files->isFileExist("fonts"));

    // noteRequest records the name and returns whether the file exists.
    EXPECT_TRUE(files->noteRequest("fonts/consolab.ttf"));
    EXPECT_FALSE(files->noteRequest("fonts/none.ttf"));
    // The earlier fullPathFor and isFileExist calls left no trace here: only names given to
    // noteRequest are recorded.
    EXPECT_EQ(files->requestedNames(), (std::set<std::string>{"fonts/consolab.ttf", "fonts/none.ttf"}));
    EXPECT_EQ(files->missingNames(), (std::set<std::string>{"fonts/none.ttf"}));
    files->clearRecords();
    EXPECT_TRUE(files->requestedNames().empty());
    EXPECT_TRUE(files->missingNames().empty());
}

TEST_F(TextureTest, CacheSharesByNameAndPurgeDropsOnlyUnusedTextures) {
    auto* cache = Director::getInstance()->getTextureCache();
    Texture2D* red = cache->addImage("pictures/red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(cache->addImage("pictures/red.png"), red);
    EXPECT_EQ(cache->getTextureForKey("pictures/red.png"), red);
    ASSERT_NE(cache->addImage("pictures/blue.png"), nullptr);
    EXPECT_EQ(cache->count(), 2u);

    // The sprite keeps red.png in use from outside the cache; nothing does so for blue.png.
    RefPtr<eng::Sprite> user = eng::Sprite::create("pictures/red.png");
    // Until the frame's pool drains a fresh texture still has a second owner.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->count(), 2u);
    eng::ReleasePool::drain();
    cache->removeUnusedTextures();
    // With the pool drained, blue.png is held by the cache alone and goes, while the sprite still
    // holds red.png.
    EXPECT_EQ(cache->getTextureForKey("pictures/red.png"), red);
    EXPECT_EQ(cache->getTextureForKey("pictures/blue.png"), nullptr);
    // Counts the purges run, not the textures dropped: the first one removed nothing and is
    // included.
    EXPECT_EQ(cache->purgeCount(), 2u);

    // Releasing the sprite frees its hold on red.png, so the next purge can drop it.
    user.reset();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->count(), 0u);
    EXPECT_EQ(cache->purgeCount(), 3u);
}

}  // namespace
}  // namespace mediatest
