#pragma once
// A headless engine for one test: a fresh director with a view of the chosen size, the real
// asset pack, a fixed seed, an empty in-memory settings store and fresh game globals.

#include <cstdint>

#include "engine/Engine.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace testsupport {

class EngineScope {
public:
    explicit EngineScope(eng::Size size = eng::Size(1024.0f, 768.0f), std::uint64_t seed = 1);
    ~EngineScope();
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

    eng::HeadlessPlatform& platform() { return platform_; }
    /// Runs `scene` as the running scene and advances one frame so it is entered.
    void runScene(eng::Scene* scene);
    /// A fresh scene holding `node`, run as above.
    void runNode(eng::Node* node);
    void frames(int count) { platform_.frames(count); }

private:
    eng::HeadlessPlatform platform_;
};

}  // namespace testsupport
