// The settings facade: memory until a store is opened, then the store on disk.

#include "MediaFixture.h"

#include <filesystem>

#include "engine/store/SettingsStore.h"

namespace mediatest {
namespace {

using eng::UserDefault;

// UserDefault is one instance shared by the whole process, so it is put back to an empty memory
// store before and after each test; values would otherwise leak from one test into the next.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override { settings->resetInMemory(); }
    void TearDown() override { settings->resetInMemory(); }
    UserDefault* settings = UserDefault::getInstance();
};

TEST_F(UserDefaultTest, InMemoryStoreAnswersDefaultsForAbsentKeys) {
    EXPECT_FALSE(settings->getBoolForKey("sound"));
    EXPECT_TRUE(settings->getBoolForKey("sound", true));
    EXPECT_EQ(settings->getIntegerForKey("coins"), 0);
    EXPECT_EQ(settings->getIntegerForKey("coins", 7), 7);
    EXPECT_EQ(settings->store().path(), "");

    settings->setBoolForKey("sound", false);
    settings->setIntegerForKey("coins", 42);
    // The default stands in only for an absent key: the stored false wins over the default true.
    EXPECT_FALSE(settings->getBoolForKey("sound", true));
    EXPECT_EQ(settings->getIntegerForKey("coins", 7), 42);

    settings->resetInMemory();
    EXPECT_EQ(settings->getIntegerForKey("coins"), 0);
    EXPECT_FALSE(settings->store().has("sound"));
}

TEST_F(UserDefaultTest, OpenedStoreKeepsValuesAcrossReopening) {
    char pattern[] = "/tmp/media-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    eng::setLogEcho(false);
    eng::setLogRecording(true);

    settings->openAt(dir);
    EXPECT_EQ(settings->getIntegerForKey("coins"), 0);
    settings->setIntegerForKey("coins", 130);
    settings->setBoolForKey("level3", true);
    EXPECT_NE(settings->store().path().find(dir), std::string::npos);

    // Leaves the store on disk behind without erasing it: coins reads 0 here and 130 once the
    // folder is opened again.
    settings->resetInMemory();
    EXPECT_EQ(settings->getIntegerForKey("coins"), 0);

    settings->openAt(dir);
    EXPECT_EQ(settings->getIntegerForKey("coins"), 130);
    EXPECT_TRUE(settings->getBoolForKey("level3"));
    // Opening the folder that is already open must not lose its values.
    settings->openAt(dir);
    EXPECT_EQ(settings->getIntegerForKey("coins"), 130);

    // Go back to memory first, so that the settings no longer use the folder when it is deleted.
    settings->resetInMemory();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mediatest
