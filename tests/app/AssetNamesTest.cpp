// Every file the game asks for is in the asset pack: the screens, every theme's race with
// every car, every obstacle variant and the level-complete panel, then a look at what was asked.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "GameHarness.h"
#include "app/ScreenManager.h"
#include "core/GameState.h"
#include "course/ObstacleSpawns.h"
#include "course/TerrainLayer.h"
#include "race/HelloWorld.h"
#include "vehicles/Car.h"

using testsupport::GameHarness;

namespace {

// Walks the game through three menu screens and 64 races, one for each pair of theme and car,
// while eng::FileUtils records the names asked for and those it could not find. The car 1 race of
// a theme also builds the obstacle variants and opens the complete panel, so their files are asked
// for too. The records are judged only after the walk. runningRace looks at the running scene's
// direct children alone, so each race has to settle before it is called.
HelloWorld* runningRace() {
    auto* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (auto* child : scene->getChildren())
        if (auto* race = dynamic_cast<HelloWorld*>(child)) return race;
    return nullptr;
}

// A manifest that cannot be opened gives an empty set, which the test rejects before it looks up a
// name.
std::set<std::string> manifest() {
    std::set<std::string> names;
    std::ifstream in(eng::FileUtils::getInstance()->getAssetRoot() + "/manifest.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.insert(line);
    return names;
}

}  // namespace

TEST(AssetPack, EveryFileTheGameAsksForExists) {
    GameHarness game;
    auto* files = eng::FileUtils::getInstance();
    for (auto move : {&ScreenManager::onChooseTheme, &ScreenManager::onChooseCar, &ScreenManager::onLevelSelect}) {
        move();
        game.settle();
    }
    for (int theme = 1; theme <= 8; ++theme) {
        for (int car = 1; car <= 8; ++car) {
            // The third argument runs from 2 (car 1) to 9 (car 8).
            game.race(theme, car, 1 + (car % 9));
            game.settle();
            HelloWorld* race = runningRace();
            ASSERT_NE(race, nullptr) << theme << "/" << car;
            // The obstacle rule is chosen by theme alone, so one car per theme is enough.
            if (car != 1) continue;
            std::vector<eng::Sprite*> obstacles;
            const auto& rule = course::kThemeObstacleRules[std::size_t(theme - 1)];
            // A setCount of 0 still builds each variant once, as set 1; a count of 3 with a
            // setCount of 2 makes six calls.
            for (int variant = 1; variant <= rule.count; ++variant)
                for (int set = 1; set <= std::max(1, rule.setCount); ++set)
                    race->getCourse()->initObstaclesVariant(race->getWorld(), race->getCar()->lastPosition, eng::Vec2(0, 400),
                                                            obstacles, variant, set);
            EXPECT_FALSE(obstacles.empty()) << "theme " << theme;
            race->alertOnCompleteLevel();
            game.frames(30);
        }
    }
    EXPECT_TRUE(files->missingNames().empty()) << [&] {
        std::string list;
        for (const auto& name : files->missingNames()) list += name + "\n";
        return list;
    }();
    const auto packed = manifest();
    ASSERT_FALSE(packed.empty()) << "manifest.txt is missing from the asset pack";
    for (const auto& name : files->requestedNames()) {
        EXPECT_TRUE(packed.count(files->storedName(name))) << name << " is not in the manifest";
    }
    // A walk that stalled early would miss no file and pass the checks above; this floor catches
    // it.
    EXPECT_GT(files->requestedNames().size(), 150u) << "the walk reached too little of the game";
    for (const auto& call : eng::AudioEngine::getInstance()->calls()) {
        if (call.file.empty()) continue;
        EXPECT_TRUE(packed.count(files->storedName(call.file))) << call.op << " " << call.file;
    }
}
