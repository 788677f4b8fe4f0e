/*
 * Runs the app on a headless platform, with scaled touches as input and scene names, stored
 * settings and played effects as output. Construction resets shared state and picks a data folder
 * before any launch, since launching opens the settings store there. Tests then alternate input
 * with frames.
 */
#include "GameHarness.h"

#include <cstdlib>
#include <filesystem>

#include "app/AppDelegate.h"
#include "app/ScreenManager.h"
#include "core/GameState.h"

namespace testsupport {

namespace {
eng::HeadlessPlatform::Options platformOptions(const GameHarness::Options& options) {
    eng::HeadlessPlatform::Options p;
    p.size = options.size;
    p.seed = options.seed;
    return p;
}
}  // namespace

// mkdtemp overwrites the X's in place, hence the mutable string. On failure the result is empty,
// which removeTree skips.
std::string makeTempDir(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

void removeTree(const std::string& dir) {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
}

GameHarness::GameHarness() : GameHarness(Options{}) {}

GameHarness::GameHarness(const Options& options) : options_(options), platform_(platformOptions(options)) {
    eng::setLogEcho(false);
    eng::setLogRecording(true);
    eng::AudioEngine::getInstance()->setRecording(true);
    eng::clearLogLines();
    eng::clearShownMessages();
    resetGameGlobals();
    if (options_.dataDir.empty()) {
        dataDir_ = makeTempDir("critterdrive-test");
        // Marks the folder for deletion in the destructor; one passed in through the options is
        // kept, so a later harness can reopen its settings.
        ownsDataDir_ = true;
    } else {
        dataDir_ = options_.dataDir;
    }
    if (options_.launch) launch();
}

GameHarness::~GameHarness() {
    eng::Director::getInstance()->reset();
    eng::ReleasePool::drain();
    // Switches the store back to memory before its folder is removed.
    eng::UserDefault::getInstance()->resetInMemory();
    if (ownsDataDir_) removeTree(dataDir_);
}

void GameHarness::launch() {
    eng::UserDefault::getInstance()->openAt(dataDir_);
    platform_.launch(*critterdrive_app_init(nullptr, nullptr));
    platform_.frame();
}

// Scales each axis on its own: on a 2048 x 1536 view, design point (512, 384) becomes (1024, 768).
eng::Vec2 GameHarness::screenPoint(float designX, float designY) const {
    return eng::Vec2(designX * options_.size.width / 1024.0f, designY * options_.size.height / 768.0f);
}

// No frame follows the lift, so the caller must advance to see later effects.
void GameHarness::tap(float designX, float designY) {
    platform_.touchDown(0, screenPoint(designX, designY));
    platform_.frame();
    platform_.touchUp(0);
}

void GameHarness::down(int id, float x, float y) { platform_.touchDown(id, screenPoint(x, y)); }
void GameHarness::move(int id, float x, float y) { platform_.touchMove(id, screenPoint(x, y)); }
void GameHarness::up(int id) { platform_.touchUp(id); }
void GameHarness::back() { platform_.keyRelease(eng::KeyCode::Back); }

std::string GameHarness::scene() const {
    auto* running = eng::Director::getInstance()->getRunningScene();
    return running ? running->getName() : std::string();
}

void GameHarness::settle(double maxSeconds) {
    // A replacement asked for during this frame only starts sliding on the next one.
    platform_.frame();
    // Caps the wait: 2 seconds at 0.25 per frame gives 9 frames, after which it returns even if
    // still in transition.
    const int limit = int(maxSeconds / platform_.frameTime()) + 1;
    for (int i = 0; i < limit && eng::Director::getInstance()->isInTransition(); ++i) platform_.frame();
    platform_.frame();
}

bool GameHarness::storedBool(const std::string& key) const {
    return eng::UserDefault::getInstance()->getBoolForKey(key.c_str());
}

int GameHarness::storedInt(const std::string& key) const {
    return eng::UserDefault::getInstance()->getIntegerForKey(key.c_str());
}

std::vector<std::string> GameHarness::effectsHeard() const {
    std::vector<std::string> heard;
    for (const auto& call : eng::AudioEngine::getInstance()->calls())
        if (call.op == "playEffect") heard.push_back(call.file);
    return heard;
}

void GameHarness::clearHeard() { eng::AudioEngine::getInstance()->clearCalls(); }

// The globals are set before onRace, and no frame runs here; the caller advances to the race.
void GameHarness::race(int theme, int car, int level) {
    selectedTheme = theme;
    selectedCar = car;
    LevelNumber = level;
    ScreenManager::onRace();
}

}  // namespace testsupport
