/*
 * Dims the screen and asks whether to leave the game, with the picture and buttons built only when
 * AlertIndex is 1. create() leads to init(), which takes the layout factors, adds the dim picture
 * and leaves the buttons and the pop-up to addMenuItem(); the last step of the pop-up pauses the
 * engine. Both button handlers remove the layer, one after resuming the engine, the other before
 * ending it.
 */
#include "menus/ExitDialog.h"

#include "core/CoverPicture.h"
#include "core/GameState.h"
#include "core/Layout.h"
#include "menus/MenuScreen.h"

namespace {
constexpr std::uint8_t kDimOpacity = 145;
constexpr float kBump = 0.2f;

void click() { eng::AudioEngine::getInstance()->playEffect(MenuScreen::kClickSound); }
}  // namespace

RingAlert* RingAlert::create() { return eng::createAndInit<RingAlert>(); }

bool RingAlert::init() {
    if (!Layer::init()) return false;
    const LayoutFactors layout = layoutFactors(eng::Director::getInstance()->getVisibleSize());
    scaleX_ = layout.scaleX;
    scaleY_ = layout.scaleY;
    scaleMean_ = layout.scaleMean;
    scaleMin_ = layout.scaleMin;
    const eng::Vec2 centre(512 * scaleX_, 384 * scaleY_);

    dim_ = eng::Sprite::create("black_screen.png");
    coverScreen(dim_, eng::Director::getInstance()->getVisibleSize(), cover::kMiddle);
    dim_->setOpacity(kDimOpacity);
    dim_->setCoversFocus(true);
    addChild(dim_);
    if (AlertIndex == 1) {
        dialog_ = eng::Sprite::create("Alert_Exit_Android.png");
        dialog_->setPosition(centre);
        dialog_->setScale(scaleMean_);
        addChild(dialog_);
    }
    addMenuItem();
    return true;
}

void RingAlert::addMenuItem() {
    // For another AlertIndex no pop-up runs, so the engine is not paused either.
    if (AlertIndex != 1 || !dialog_) return;
    notNow_ = eng::MenuItemImage::create("not_now_button.png", "not_now_button.png",
                                         [this](eng::MenuItem* s) { onResume(s); });
    // Button positions are in the picture's own coordinates and take no layout factors, since the
    // dialog's scale carries its children along.
    notNow_->setPosition(335, 90);
    exit_ = eng::MenuItemImage::create("exit_button.png", "exit_button.png", [this](eng::MenuItem* s) { onExit(s); });
    exit_->setPosition(165, 90);
    auto* menu = eng::Menu::create(notNow_, exit_);
    menu->setPosition(0, 0);
    dialog_->addChild(menu);
    // The pause has to come last, because a paused engine would freeze the scaling. With
    // scaleMean_ 0.5 the picture grows to 0.55 and settles at 0.5.
    dialog_->runAction(eng::Sequence::create(eng::ScaleTo::create(kBump, 1.1f * scaleMean_),
                                             eng::ScaleTo::create(kBump, scaleMean_),
                                             eng::CallFunc::create([this] { pauseScene(); })));
}

void RingAlert::pauseScene() { eng::Director::getInstance()->pause(); }

void RingAlert::onResume(eng::MenuItem*) {
    RingIndex = 20;
    click();
    eng::Director::getInstance()->resume();
    removeFromParent();
}

void RingAlert::onExit(eng::MenuItem*) {
    click();
    removeFromParent();
    eng::Director::getInstance()->end();
}
