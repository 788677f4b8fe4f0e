/*
 * Keeps a table of screen entries and swaps the running scene for a freshly built one. go() looks
 * up the entry and hands over to forward(), show() or showBack() according to the arrival. Each
 * replacement first folds the settings log; they differ in the purge of textures and in the slide.
 */
#include "core/Navigation.h"

#include <array>

#include "engine/Engine.h"
#include "engine/store/SettingsStore.h"

namespace nav {

namespace {
constexpr float kSlideSeconds = 0.5f;

// A function-local static is created on first use, so registration works however early it happens.
// Entries start with a null build, which isRegistered() and go() read as unregistered.
std::array<ScreenEntry, kScreenCount>& entries() {
    static std::array<ScreenEntry, kScreenCount> table{};
    return table;
}

// The enum value is the table index, so kScreenCount must grow with Screen.
int indexOf(Screen screen) { return static_cast<int>(screen); }

// Between screens nothing is moving yet: the settings store folds its log here, off the frames.
void foldStoreLog() { eng::UserDefault::getInstance()->store().checkpoint(); }

eng::Scene* slideIn(From from, eng::Scene* scene) {
    if (from == From::Right) return eng::TransitionMoveInR::create(kSlideSeconds, scene);
    return eng::TransitionMoveInB::create(kSlideSeconds, scene);
}

// No scene yet: show at once; otherwise purge (when the entry asks), build, slide in.
void forward(const ScreenEntry& entry) {
    auto* director = eng::Director::getInstance();
    // With nothing to slide over, show() starts the director instead.
    if (!director->getRunningScene()) {
        show(entry.build());
        return;
    }
    foldStoreLog();
    // Purging before build() frees leftover textures before the new screen loads its own.
    if (entry.purgeFirst) director->getTextureCache()->removeUnusedTextures();
    director->replaceScene(slideIn(entry.from, entry.build()));
}

}  // namespace

void registerScreen(Screen screen, ScreenEntry entry) { entries()[indexOf(screen)] = entry; }

bool isRegistered(Screen screen) { return entries()[indexOf(screen)].build != nullptr; }

void go(Screen screen, Arrival arrival) {
    const ScreenEntry& entry = entries()[indexOf(screen)];
    if (!entry.build) {
        eng::warn("nav", "no screen registered under id %d; staying where we are", indexOf(screen));
        return;
    }
    switch (arrival) {
        case Arrival::Forward: forward(entry); break;
        case Arrival::Plain: show(entry.build()); break;
        case Arrival::Back: showBack(entry.build()); break;
    }
}

void show(eng::Scene* scene) {
    if (!scene) return;
    foldStoreLog();
    auto* director = eng::Director::getInstance();
    // The scene is already built, so textures its nodes hold count as used and survive the purge.
    director->getTextureCache()->removeUnusedTextures();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
}

void showBack(eng::Scene* scene) {
    if (!scene) return;
    foldStoreLog();
    eng::Director::getInstance()->replaceScene(eng::TransitionMoveInT::create(kSlideSeconds, scene));
}

}  // namespace nav
