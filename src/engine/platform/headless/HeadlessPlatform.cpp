/*
 * Runs the game without a window or sound device, while the caller steps frames and injects input.
 * The constructor resets process-wide singletons, installs a silent audio backend and a view
 * factory, and seeds the random generator; launch then starts the application. Each frame advances
 * the director by a fixed step. Touches are converted to view coordinates and tracked by finger
 * id, so a move or lift of a finger that is not down is ignored.
 */
#include "engine/platform/headless/HeadlessPlatform.h"

#include <cmath>
#include <map>

#include "engine/audio/Audio.h"
#include "engine/base/Random.h"
#include "engine/director/GLView.h"
#include "engine/media/FileUtils.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"

namespace eng {

namespace {
/// No device: the facade's record of calls is what tests read.
class SilentAudioBackend : public AudioBackend {
public:
    void playMusic(const std::string&, bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void stopMusic() override {}
    void setMusicVolume(float) override {}
    void playEffect(unsigned, const std::string&, bool, float, float, float) override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float) override {}
};
}  // namespace

/// Fingers currently down, by id, in view coordinates.
struct HeadlessPlatform::Fingers {
    std::map<int, Vec2> down;
};

namespace {
// The view the game actually runs in decides the flip; before one exists the configured size does.
Vec2 toView(const Vec2& screenPoint, const Size& configured) {
    const GLView* view = Director::getInstance()->getOpenGLView();
    const float height = view ? view->getFrameSize().height : configured.height;
    // Flips y between a top and a bottom origin: in a view 640 high, y 100 becomes 540.
    return Vec2(screenPoint.x, height - screenPoint.y);
}
}  // namespace

std::string defaultAssetRoot() {
#ifdef CRITTERDRIVE_ASSET_DIR
    return CRITTERDRIVE_ASSET_DIR;
#else
    return "assets";
#endif
}

// An fps of 50 gives steps of 0.02 s; zero, negative, infinite or NaN values fall back to 1/60 s.
HeadlessPlatform::HeadlessPlatform(const Options& options)
    : options_(options), dt_(options.fps > 0.0 && std::isfinite(options.fps) ? 1.0 / options.fps : 1.0 / 60.0),
      fingers_(new Fingers) {
    Director* director = Director::getInstance();
    // The singletons outlive a platform object, so without these resets one run's state would
    // carry over into the next.
    director->reset();
    *director->getTextureCache() = TextureCache();  // no textures, and purgeCount starts at 0
    director->setAnimationInterval(dt_);
    SpriteFrameCache::getInstance()->removeAll();

    AudioEngine* audio = AudioEngine::getInstance();
    audio->setBackend(std::make_unique<SilentAudioBackend>());
    audio->reset();

    FileUtils* files = FileUtils::getInstance();
    files->setAssetRoot(options.assetRoot.empty() ? defaultAssetRoot() : options.assetRoot);
    files->clearRecords();

    const Size size = options.size;
    // Captures the size by value, since the factory can be called after the constructor and its
    // options are gone.
    GLView::setFactory([size](const std::string& name) {
        auto* view = new GLView(name, size);
        view->autorelease();
        return view;
    });
    randomSeed(options.seed);
}

// Fingers is complete only in this file, so the delete has to be here and not in the header.
HeadlessPlatform::~HeadlessPlatform() { delete fingers_; }

bool HeadlessPlatform::launch(Application& app) {
    // Only a pointer is kept, so the application must outlive later calls to enterBackground and
    // enterForeground.
    app_ = &app;
    app.initGLContextAttrs();
    return app.applicationDidFinishLaunching();
}

// Passes the fixed step and not measured time, so game time does not depend on how fast the host
// runs.
void HeadlessPlatform::frame() { Director::getInstance()->mainLoop(float(dt_)); }

void HeadlessPlatform::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

void HeadlessPlatform::advance(double seconds) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative values.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    // Rounds to whole frames: at 60 fps, 0.1 s runs 6 frames and 0.005 s runs none.
    frames(int(std::llround(seconds / dt_)));
}

void HeadlessPlatform::touchDown(int id, const Vec2& screenPoint) {
    const Vec2 view = toView(screenPoint, options_.size);
    fingers_->down[id] = view;
    Director::getInstance()->getEventDispatcher()->handleTouchesBegin({id}, {view});
}

void HeadlessPlatform::touchMove(int id, const Vec2& screenPoint) {
    auto found = fingers_->down.find(id);
    if (found == fingers_->down.end()) return;
    found->second = toView(screenPoint, options_.size);
    Director::getInstance()->getEventDispatcher()->handleTouchesMove({id}, {found->second});
}

void HeadlessPlatform::touchUp(int id) {
    auto found = fingers_->down.find(id);
    if (found == fingers_->down.end()) return;
    // Copied first because erase invalidates the iterator. The touch ends at the finger's last
    // known position.
    const Vec2 view = found->second;
    fingers_->down.erase(found);
    Director::getInstance()->getEventDispatcher()->handleTouchesEnd({id}, {view});
}

void HeadlessPlatform::tap(const Vec2& screenPoint) {
    // Takes the lowest free id, so a tap does not disturb fingers held down: with 0 and 1 down it
    // uses 2.
    int id = 0;
    while (fingers_->down.count(id)) ++id;
    touchDown(id, screenPoint);
    // Gives the game one update with the finger down before it lifts.
    frame();
    touchUp(id);
}

void HeadlessPlatform::keyRelease(KeyCode key) { Director::getInstance()->getEventDispatcher()->handleKeyReleased(key); }

void HeadlessPlatform::enterBackground() {
    // Does nothing before launch has set the application.
    if (app_) app_->applicationDidEnterBackground();
}

void HeadlessPlatform::enterForeground() {
    if (app_) app_->applicationWillEnterForeground();
}

}  // namespace eng
