/*
 * Draws the race's coin counter and its row of buttons, and handles their presses. init places
 * everything from 1024 by 768 design coordinates; the menu button then slides the sound and
 * more-games buttons out from beneath itself and back, with panelOpen_ remembering which way comes
 * next. Two levels of enabling work together: single items are locked during a slide, and the
 * whole menu_ is switched off while the grown-ups gate is open or once levelClear is 1.
 */
#include "race/Display.h"

#include <algorithm>
#include <string>

#include "core/AdmobHelper.h"
#include "core/GameState.h"
#include "core/GrownUpsGate.h"
#include "core/Layout.h"
#include "core/Navigation.h"
#include "core/SoundSwitch.h"

#ifndef CRITTERDRIVE_MORE_APPS_URL
#error "CRITTERDRIVE_MORE_APPS_URL (the maker's page of apps) is a build setting"
#endif

namespace {
constexpr const char* kClickSound = "24_sound_level_unlocked.mp3";
constexpr const char* kFont = "fonts/consolab.ttf";
constexpr int kMenuDrawingOrder = 11;
constexpr float kButtonY = 650.0f;
// The menu button's own place, where the other two lie folded; the open places follow in steps of
// 90, at 275 and 365.
constexpr float kClosedX = 185.0f;
constexpr float kOpenSoundX = 275.0f;
constexpr float kOpenMoreX = 365.0f;
constexpr float kSlide = 0.2f;
// Must outlast the longest slide, 2 × 0.2 = 0.4 s, or a press could reverse the panel while it is
// still moving.
constexpr float kLock = 0.5f;
// The coin painted at the box's right end, from the box's centre, in the picture's own points.
constexpr float kBoxCoinX = 64.0f;
constexpr float kBounceScale = 1.2f;
constexpr float kBounceSeconds = 0.1f;
}  // namespace

Display* Display::create() { return eng::createAndInit<Display>(); }

bool Display::init() {
    if (!Layer::init()) return false;
    visibleSize_ = eng::Director::getInstance()->getVisibleSize();
    const LayoutFactors layout = layoutFactors(visibleSize_);
    scaleX_ = layout.scaleX;
    scaleY_ = layout.scaleY;
    scaleMean_ = layout.scaleMean;
    scaleMin_ = layout.scaleMin;

    coinBox_ = eng::Sprite::create("coin_collect_box.png");
    coinBox_->setPosition(design(894, 637));
    coinBox_->setScale(scaleMin_);
    addChild(coinBox_);

    coinLabel_ = eng::Label::createWithTTF("0", kFont, 24.0f * scaleX_);
    coinLabel_->setPosition(design(873, 631));
    coinLabel_->setTextColor(eng::Color4B::BLACK);
    addChild(coinLabel_);

    auto button = [this](const char* picture, void (Display::*handler)(eng::MenuItem*), float x) {
        auto* item = eng::MenuItemImage::create(picture, picture, [this, handler](eng::MenuItem* sender) {
            (this->*handler)(sender);
        });
        item->setPosition(design(x, kButtonY));
        item->setScale(scaleMin_);
        return item;
    };
    const char* soundPicture = stored::isSound.get() ? "sound.png" : "mute.png";
    back_ = button("back.png", &Display::onHome, 85);
    menuButton_ = button("manu.png", &Display::onMenu, kClosedX);
    sound_ = button(soundPicture, &Display::onSound, kClosedX);
    more_ = button("more.png", &Display::onMoreGame, kClosedX);
    // Later items draw on top: the menu button covers the folded sound and more-games buttons.
    more_->setVisible(!stored::LinksSocialOff.get());
    menu_ = eng::Menu::create(sound_, back_, more_, menuButton_);
    // The items are placed in layer coordinates, so the menu's origin has to match the layer's.
    menu_->setPosition(0, 0);
    addChild(menu_, kMenuDrawingOrder);

    SoundChecking();
    schedule([this](float dt) { updateMethod(dt); }, 1.0f, "updateMethod");
    return true;
}

void Display::setMoney(int coins) { coinLabel_->setString(std::to_string(coins)); }

eng::Vec2 Display::counterCoin() const {
    // Uses the resting scale rather than the current one, so the point stays put while the box
    // bounces. At scaleMin_ 0.5 it lies 32 points right of the box's centre.
    return coinBox_->getPosition() + eng::Vec2(kBoxCoinX * scaleMin_, 0.0f);
}

void Display::bounceCounter() {
    // From its resting size each time, so coins landing close together never make it grow.
    coinBox_->stopAllActions();
    coinLabel_->stopAllActions();
    coinBox_->setScale(scaleMin_);
    coinLabel_->setScale(1.0f);
    coinBox_->runAction(eng::Sequence::create(eng::ScaleTo::create(kBounceSeconds, kBounceScale * scaleMin_),
                                              eng::ScaleTo::create(kBounceSeconds, scaleMin_)));
    // The label rests at 1.0, not scaleMin_, because its font size already carries the screen's
    // scale.
    coinLabel_->runAction(eng::Sequence::create(eng::ScaleTo::create(kBounceSeconds, kBounceScale),
                                                eng::ScaleTo::create(kBounceSeconds, 1.0f)));
}

void Display::setSoundPicture(const char* file) {
    // Both states were created with the same picture, so both change; otherwise the old icon would
    // show while the button is pressed.
    sound_->setSelectedImage(file);
    sound_->setNormalImage(file);
}

void Display::SoundChecking() {
    // A null result keeps the picture init chose from the stored setting.
    if (const char* picture = soundswitch::applyStored()) setSoundPicture(picture);
}

void Display::onSound(eng::MenuItem*) {
    eng::AudioEngine::getInstance()->playEffect(kClickSound);
    setSoundPicture(soundswitch::flip());
}

void Display::onMenu(eng::MenuItem*) {
    eng::AudioEngine::getInstance()->playEffect(kClickSound);
    if (!panelOpen_) {
        sound_->runAction(eng::MoveTo::create(kSlide, design(kOpenSoundX, kButtonY)));
        // Twice the distance in twice the time: 180 design points in 0.4 s against 90 in 0.2 s, so
        // both buttons move at one speed.
        more_->runAction(eng::MoveTo::create(2 * kSlide, design(kOpenMoreX, kButtonY)));
        panelOpen_ = true;
    } else {
        // The opening played backwards: the sound button waits 0.2 s while more-games comes from
        // 365 to 275, then both fold in together.
        sound_->runAction(eng::Sequence::create(eng::DelayTime::create(kSlide),
                                                eng::MoveTo::create(kSlide, design(kClosedX, kButtonY))));
        more_->runAction(eng::Sequence::create(eng::MoveTo::create(kSlide, design(kOpenSoundX, kButtonY)),
                                               eng::MoveTo::create(kSlide, design(kClosedX, kButtonY))));
        panelOpen_ = false;
    }
    // panelOpen_ has already changed, so another press during the slide would start moves against
    // the running ones. The more-games button stays enabled here, and its handler refuses presses
    // while the menu button is locked.
    back_->setEnabled(false);
    sound_->setEnabled(false);
    menuButton_->setEnabled(false);
    menuButton_->runAction(
        eng::Sequence::create(eng::DelayTime::create(kLock), eng::CallFunc::create([this] { enableMenu(); })));
}

void Display::enableMenu() {
    // Back and sound are locked together in onMenu, so the sound button's state speaks for both.
    if (!sound_->isEnabled()) {
        back_->setEnabled(true);
        sound_->setEnabled(true);
    }
    menuButton_->setEnabled(true);
}

void Display::onMoreGame(eng::MenuItem*) {
    // While the menu button is locked a press on it falls through to the more-games button
    // sliding out from under it; that press is a repeat of the menu press, not a request.
    if (!menuButton_->isEnabled() || stored::LinksSocialOff.get()) return;
    more_->runAction(eng::Sequence::create(eng::ScaleTo::create(kSlide, 0.95f * scaleMin_),
                                           eng::ScaleTo::create(kSlide, scaleMin_)));
    eng::AudioEngine::getInstance()->playEffect(kClickSound);
    // Over the whole race (the driving buttons lie above the HUD), the HUD's buttons off meanwhile.
    eng::Node* host = getParent() ? getParent() : this;
    // Switched off before the gate opens, so the call-back or the failure branch below has the
    // last word on the menu's state.
    menu_->setEnabled(false);
    const auto passed = [] { AdmobHelper::showMoreApps(CRITTERDRIVE_MORE_APPS_URL); };
    // The level may have been cleared while the gate was up, so the menu comes back only if
    // levelClear is not 1. When open returns false, the menu is restored at once by the same rule.
    if (!GrownUpsGate::open(host, passed, [this] { menu_->setEnabled(levelClear != 1); }))
        menu_->setEnabled(levelClear != 1);
}

void Display::onHome(eng::MenuItem*) {
    auto* audio = eng::AudioEngine::getInstance();
    // Has to come before the click, which it would otherwise cut off together with the engine
    // loop.
    audio->stopAllEffects();
    audio->playEffect(kClickSound);
    nav::go(nav::Screen::ChooseLevel, nav::Arrival::Back);
}

void Display::updateMethod(float) {
    // Acts on the whole menu, so enableMenu turning single items back on afterwards does not undo
    // it.
    if (levelClear == 1) menu_->setEnabled(false);
}
