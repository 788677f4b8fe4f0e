#include "menus/Splash.h"

#include "core/GameState.h"
#include "core/Navigation.h"
#include "core/ScreenScene.h"
#include "menus/ExitDialog.h"
#include "menus/ParentsCorner.h"

namespace {
constexpr int kExitDialogZOrder = 55;
constexpr float kPulse = 0.2f;
constexpr float kIPhone5PlayScale = 0.88f;
constexpr float kIPhone5PlayPulse = 0.78f;
constexpr float kPlayPulse = 0.9f;
// The grown-ups' button: small, in the top-right corner, clear of the title.
constexpr float kParentsX = 962, kParentsY = 716;

// Its own dropping title, no coin counter or panel; its back key opens the exit dialog.
constexpr MenuScreenTraits kTraits = {
    .background = "main_bg.png",
    .backgroundKeepTop = cover::kMainMenu,
    .backgroundIPhone5 = "main_bg_iPhone5.png",
    .loadingOverlay = true,
    .showsBanner = false,
    .interstitialDelay = 3.0f,
    .alerts = AlertSet::None};
}  // namespace

Splash::Splash() : MenuScreen(Kind::MainMenu, kTraits) {}

eng::Scene* Splash::createScene() { return makeScreenScene<Splash>("Splash"); }
Splash* Splash::create() { return eng::createAndInit<Splash>(); }

void Splash::afterClouds() {
    title_ = eng::Sprite::create("title_1.png");
    title_->setPosition(design(512, 1500));
    title_->setScale(scaleMin);
    addChild(title_);
    // 0.5 s of fall and four 0.2 s scalings bring the title to rest after 1.3 s, at exactly
    // scaleMin.
    title_->runAction(eng::Sequence::create(
        eng::MoveTo::create(0.5f, design(512, 620)), eng::ScaleTo::create(kPulse, 0.95f * scaleMin),
        eng::ScaleTo::create(kPulse, scaleMin), eng::ScaleTo::create(kPulse, 0.95f * scaleMin),
        eng::ScaleTo::create(kPulse, scaleMin)));
}

void Splash::addMenuItem() {
    play_ = eng::MenuItemImage::create("BT_play.png", "BT_play.png", [this](eng::MenuItem* s) { onPlay(s); });
    auto* sound = makeButton("sound.png", 927, 80, &MenuScreen::onSound);
    auto* more = makeButton("more.png", 97, 80, &MenuScreen::onMoreGame);
    parents_ = eng::MenuItemImage::create("parents.png", "parents.png", [this](eng::MenuItem* s) { onParents(s); });
    parents_->setPosition(design(kParentsX, kParentsY));
    parents_->setScale(scaleMin);
    playScale_ = scaleMin;
    play_->setPosition(design(528, 93));
    if (indicateDevice == 5) {
        playScale_ = kIPhone5PlayScale * scaleMin;
        play_->setPosition(design(512, 80));
        more->setPosition(design(97, 65));
        sound->setPosition(design(927, 65));
    }
    play_->setScale(playScale_);
    auto* menu = eng::Menu::create(play_, sound, more, parents_);
    menu->setPosition(0, 0);
    addChild(menu);
    adoptMenu(menu, sound, more);
}

void Splash::onPlay(eng::MenuItem*) {
    click();
    // Both ends of the pulse are absolute scales, so repeated presses cannot shrink the button for
    // good. The dip is 0.1 of scaleMin on either layout: 0.88 to 0.78 on device 5, otherwise 1.0
    // to 0.9. Down and up take 0.4 s.
    const float low = (indicateDevice == 5 ? kIPhone5PlayPulse : kPlayPulse) * scaleMin;
    play_->runAction(eng::Sequence::create(eng::ScaleTo::create(kPulse, low), eng::ScaleTo::create(kPulse, playScale_)));
    scheduleNextWait();
}

void Splash::onParents(eng::MenuItem*) {
    click();
    askGrownUp([this] {
        TouchStatus(false);
        const auto changed = [this] {
            showSoundSwitch();
            showLinks();
        };
        if (!ParentsCorner::open(this, changed, [this] { TouchStatus(true); })) TouchStatus(true);
    });
}

void Splash::Next_Wait() { nav::go(nav::Screen::ChooseTheme); }

void Splash::scheduleMethod(float dt) {
    if (RingIndex == 20) {
        // Cleared so that one answer is handled once; left at 20, it would turn input back on
        // every tick, even under a newly opened dialog.
        RingIndex = 0;
        TouchStatus(true);
    }
    MenuScreen::scheduleMethod(dt);
}

void Splash::onKeyReleased(eng::KeyCode, eng::Event*) {
    // Where the game cannot end itself (a web page) the dialog would offer an exit that leaves
    // a dead page: the back key has nowhere to go from here.
    if (!eng::Director::getInstance()->canEnd()) return;
    click();
    // Leaving for theme selection: a dialog opened now would go with the scene half-built.
    if (!menu_->isEnabled() || isScheduled("Next_Wait")) return;
    TouchStatus(false);
    AlertIndex = 1;
    if (auto* dialog = RingAlert::create()) addChild(dialog, kExitDialogZOrder);
}
