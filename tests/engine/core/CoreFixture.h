#pragma once
// A fresh director on a 1024 x 768 view for each test, frames stepped by hand, fingers fed to
// the dispatcher directly, and a few small pictures written for the suite.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

namespace coretest {

inline constexpr float kWidth = 1024.0f;
inline constexpr float kHeight = 768.0f;
inline constexpr float kFrame = 1.0f / 60.0f;

/// Pictures in the suite's asset folder (width x height in the name).
inline constexpr const char* kPic100x40 = "pic100x40.png";
inline constexpr const char* kPicPressed100x40 = "pressed100x40.png";
inline constexpr const char* kPic60x60 = "pic60x60.png";
inline constexpr const char* kPic200x80 = "pic200x80.png";
inline constexpr const char* kStrip90x30 = "strip90x30.png";

class CoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    static eng::Director* director() { return eng::Director::getInstance(); }
    static eng::EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }
    /// Runs `count` frames of `dt` seconds.
    static void frames(int count, float dt = kFrame);
    /// A new scene run at once (nothing may be running yet).
    static eng::Scene* runNewScene();

    /// Fingers at screen points (y up).
    static void touchDown(int id, eng::Vec2 at);
    static void touchMove(int id, eng::Vec2 at);
    static void touchUp(int id, eng::Vec2 at);
    /// Down and up at the same point, without a frame between.
    static void tap(eng::Vec2 at);

    /// The nodes of the quads the last frame drew, in order.
    static std::vector<const eng::Node*> drawnNodes();
};

/// A node type that clears a flag when destroyed.
template <class Base>
class Watched : public Base {
public:
    static Watched* create(bool* alive) {
        auto* node = eng::createAndInit<Watched>();
        node->alive_ = alive;
        *alive = true;
        return node;
    }
    ~Watched() override {
        if (alive_) *alive_ = false;
    }

private:
    bool* alive_ = nullptr;
};

}  // namespace coretest
