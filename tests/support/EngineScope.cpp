/*
 * Puts the engine's shared singletons and the game globals into a known state before a test, then
 * resets the director and drains the release pool when the scope ends.
 */
#include "EngineScope.h"

#include "core/GameState.h"

namespace testsupport {

namespace {
eng::HeadlessPlatform::Options optionsFor(eng::Size size, std::uint64_t seed) {
    eng::HeadlessPlatform::Options options;
    options.size = size;
    options.seed = seed;
    return options;
}
}  // namespace

EngineScope::EngineScope(eng::Size size, std::uint64_t seed) : platform_(optionsFor(size, seed)) {
    eng::setLogEcho(false);
    eng::setLogRecording(true);
    eng::AudioEngine::getInstance()->setRecording(true);
    eng::clearLogLines();
    eng::Director::getInstance()->setOpenGLView(eng::GLView::create("test"));
    eng::UserDefault::getInstance()->resetInMemory();
    resetGameGlobals();
}

// This body runs before platform_ is destroyed, so the director is reset and the pool drained
// while the platform still exists.
EngineScope::~EngineScope() {
    eng::Director::getInstance()->reset();
    eng::ReleasePool::drain();
}

void EngineScope::runScene(eng::Scene* scene) {
    eng::Director::getInstance()->runWithScene(scene);
    platform_.frame();
}

void EngineScope::runNode(eng::Node* node) {
    auto* scene = eng::Scene::create();
    scene->addChild(node);
    runScene(scene);
}

}  // namespace testsupport
