/*
 * Builds and runs the parts the menu screens have in common, steered by the row of traits given to
 * the constructor. init() sets the layout factors first, since later placing depends on them, then
 * adds pictures, listeners and buttons and starts the tick that moves the clouds and refreshes the
 * coin label. Input passes through one counter of holds: the loading overlay, the grown-ups' gate,
 * the alerts and the wait before leaving change it through TouchStatus(), and applyInputGate()
 * carries the result to the listener, the menu and the screen's own input. Button handlers end in
 * a function from the traits, a slide of the panel or an action behind the gate.
 */
#include "menus/MenuScreen.h"

#include <iterator>
#include <string>

#include "core/AdmobHelper.h"
#include "core/GameState.h"
#include "core/GrownUpsGate.h"
#include "core/Layout.h"
#include "core/SoundSwitch.h"
#include "kit/PluginKit.h"
#include "menus/ScreenKitLinks.h"

#ifndef CRITTERDRIVE_MORE_APPS_URL
#error "CRITTERDRIVE_MORE_APPS_URL (the maker's page of apps) is a build setting"
#endif

namespace {


// The clouds' design heights and their drift per tick.
constexpr float kCloudY[4] = {650, 590, 650, 600};
// In screen units, not scaled by the layout: at one tick per 0.01 s this is about 50 units a
// second.
constexpr float kCloudStep = 0.5f;

// Panel: design points of the closed and open buttons, and the slide time.
constexpr float kPanelY = 49;
// While the panel is closed, the sound and more-games buttons lie at this same point under the
// menu button.
constexpr float kClosedX = 89;
constexpr float kOpenSoundX = 179;
constexpr float kOpenMoreX = 269;
constexpr float kSlide = 0.2f;

constexpr float kPressedScale = 0.95f;
constexpr float kLoadingFrameSeconds = 0.4f;
}  // namespace


// Only the address of the row is kept, so a temporary must not be passed. The visible size is read
// here because init() needs it for its layout factors.
MenuScreen::MenuScreen(Kind kind, const MenuScreenTraits& traits) : kind_(kind), traits_(&traits) {
    visibleSize = eng::Director::getInstance()->getVisibleSize();
}

void MenuScreen::click() { eng::AudioEngine::getInstance()->playEffect(kClickSound); }

bool MenuScreen::init() {
    if (!Layer::init()) return false;
    const MenuScreenTraits& t = traits();
    if (t.showsBanner)
        AdmobHelper::showAd();
    else
        AdmobHelper::hideAd();
    // The same condition guards the scheduled request further down, which looks for an AdvertLink
    // on this screen; the link is attached first so that it can be found.
    if (t.interstitialDelay > 0) menus::attachAdverts(*this);

    const LayoutFactors layout = layoutFactors(visibleSize);
    scaleX = layout.scaleX;
    scaleY = layout.scaleY;
    scaleMean = layout.scaleMean;
    scaleMin = layout.scaleMin;

    // This background is centred at its own size, while the other one goes through coverScreen()
    // to fill the screen.
    if (t.backgroundIPhone5 && indicateDevice == 5) {
        background_ = eng::Sprite::create(t.backgroundIPhone5);
        background_->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    } else {
        background_ = eng::Sprite::create(t.background);
        coverScreen(background_, visibleSize, t.backgroundKeepTop);
    }
    addChild(background_);

    // Clouds start half a screen apart, the same gap scheduleMethod() keeps when it wraps them. On
    // a screen 1024 wide they start at 512, 1024, 1536 and 2048, so the last two wait beyond the
    // right edge.
    float x = visibleSize.width / 2;
    for (int i = 0; i < 4; ++i) {
        clouds_[i] = eng::Sprite::create("cloud" + std::to_string(i + 1) + ".png");
        clouds_[i]->setScale(scaleMin);
        clouds_[i]->setPosition(x, kCloudY[i] * scaleY);
        addChild(clouds_[i]);
        x += visibleSize.width / 2;
    }
    afterClouds();

    if (t.coinCounter) {
        coinBox_ = eng::Sprite::create("coin_collect_box.png");
        coinBox_->setPosition(design(894, 637));
        coinBox_->setScale(scaleMin);
        addChild(coinBox_);
        coinLabel_ = eng::Label::createWithTTF(std::to_string(coinBalance()), kFont, 22.0f * scaleX);
        coinLabel_->setPosition(design(873, 631));
        coinLabel_->setTextColor(eng::Color4B::BLACK);
        addChild(coinLabel_);
    }

    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    // The lambdas call virtual methods, so a screen receives touches by overriding them and needs
    // no listener of its own for that.
    touchListener_ = eng::EventListenerTouchAllAtOnce::create();
    touchListener_->onTouchesBegan = [this](const std::vector<eng::Touch*>& touches, eng::Event* e) {
        onTouchesBegan(touches, e);
    };
    touchListener_->onTouchesMoved = [this](const std::vector<eng::Touch*>& touches, eng::Event* e) {
        onTouchesMoved(touches, e);
    };
    touchListener_->onTouchesEnded = [this](const std::vector<eng::Touch*>& touches, eng::Event* e) {
        onTouchesEnded(touches, e);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener_, this);
    afterTouchListener();

    addMenuItem();
    // Comes after addMenuItem(), because the sound button must exist to be given its picture;
    // without a button the picture is skipped.
    SoundChecking();

    if (t.title) {
        title_ = eng::Sprite::create(t.title);
        title_->setPosition(design(t.titleX, t.titleY));
        title_->setScale(scaleMin);
        addChild(title_);
    }
    if (t.loadingOverlay) addLoadingOverlay();
    if (t.interstitialDelay > 0) isCBInterShow = 0;

    schedule([this](float dt) { scheduleMethod(dt); }, kTickSeconds, "scheduleMethod");
    if (t.interstitialDelay > 0)
        scheduleOnce([this](float) { onLoadChartBoostInterstitial(); }, t.interstitialDelay,
                     "onLoadChartBoostInterstitial");

    // This listener is not switched by applyInputGate(), so key releases arrive during a hold too
    // and onKeyReleased() has to check for itself.
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode key, eng::Event* e) { onKeyReleased(key, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    return afterSetUp();
}

// The overlay holds input for 4.3 s in all: 4 s on show, then 0.3 s after it is hidden. The hold
// taken here is given back by the last step of the sequence, so stopping that sequence early would
// leave input off.
void MenuScreen::addLoadingOverlay() {
    loadingOverlay_ = eng::Sprite::create(kLoadingPages[0]);
    coverScreen(loadingOverlay_, visibleSize, cover::kMiddle);
    loadingOverlay_->setCoversFocus(true);
    addChild(loadingOverlay_, traits().loadingOverlayZ);
    // Held at once rather than from the overlay's first action step, so no frame takes input.
    TouchStatus(false);
    // Once hidden it is never shown again on this screen: its three screen-sized pages are let go
    // in the same step, before the screen beneath is first drawn, so the two are never held at once.
    loadingOverlay_->runAction(eng::Sequence::create(
        eng::DelayTime::create(kLoadingSeconds), eng::Hide::create(),
        eng::CallFunc::create([this] { releaseLoadingPages(); }), eng::DelayTime::create(kLoadingInputDelay),
        eng::CallFunc::create([this] { TouchStatus(true); })));
    // Three pages of 0.4 s make a 1.2 s round, so the 4 s on show hold three full rounds and one
    // more page.
    auto* pages = eng::Animation::create();
    for (const char* page : kLoadingPages) pages->addSpriteFrameWithFile(page);
    pages->setDelayPerUnit(kLoadingFrameSeconds);
    // A RepeatForever action never finishes by itself, so its pointer is kept for
    // releaseLoadingPages() to stop it.
    loadingPages_ = loadingOverlay_->runAction(eng::RepeatForever::create(eng::Animate::create(pages)));
}

// The order matters: the animation stops first so that it cannot set another page, then the sprite
// drops its texture, and only then are the pages taken out of the cache. A texture still
// referenced elsewhere would stay in memory after leaving the cache.
void MenuScreen::releaseLoadingPages() {
    if (loadingPages_) loadingOverlay_->stopAction(loadingPages_);
    loadingPages_ = nullptr;
    loadingOverlay_->setTexture(static_cast<eng::Texture2D*>(nullptr));
    auto* cache = eng::TextureCache::getInstance();
    for (const char* page : kLoadingPages) cache->removeTexture(page);
}

// The handler is called through a member pointer, which still dispatches virtually: a screen that
// overrides onDialogLink() gets its own version from the button made here. The layout factors must
// be set before the call.
eng::MenuItemImage* MenuScreen::makeButton(const char* picture, float designX, float designY,
                                           void (MenuScreen::*handler)(eng::MenuItem*)) {
    auto* item = eng::MenuItemImage::create(picture, picture,
                                            [this, handler](eng::MenuItem* sender) { (this->*handler)(sender); });
    item->setPosition(design(designX, designY));
    item->setScale(scaleMin);
    return item;
}

void MenuScreen::addPanel(const std::vector<eng::MenuItem*>& beforeFacebook) {
    backButton_ = makeButton("back.png", 85, 640, &MenuScreen::onHome);
    menuButton_ = makeButton("manu.png", kClosedX, kPanelY, &MenuScreen::onMenu);
    soundButton_ = makeButton("sound.png", kClosedX, kPanelY, &MenuScreen::onSound);
    moreGamesButton_ = makeButton("more.png", kClosedX, kPanelY, &MenuScreen::onMoreGame);
    // The login state is read once, while the panel is built, to choose between the share and
    // login pictures.
    const bool loggedIn = kit::PluginKit::instance().facebook().isLoggedIn();
    facebookButton_ = makeButton(loggedIn ? "BT_Share.png" : "BT_Login.png", 462, kPanelY, &MenuScreen::onDialogLink);
    inviteButton_ = makeButton("BT_Invite.png", 562, kPanelY, &MenuScreen::onInviteFriends);
    menus::attachSocial(*this);

    // Order in the list is drawing order, so the menu button goes last to cover the two buttons
    // that start at its point.
    std::vector<eng::MenuItem*> items{soundButton_, backButton_, moreGamesButton_};
    items.insert(items.end(), beforeFacebook.begin(), beforeFacebook.end());
    items.insert(items.end(), {facebookButton_, inviteButton_, menuButton_});
    menu_ = eng::Menu::createWithArray(items);
    menu_->setPosition(0, 0);
    addChild(menu_, kMenuZOrder);
    showLinks();
    applyInputGate();
}

// Buttons a screen does not have are null and skipped, which lets adoptMenu() use this with more
// games alone.
void MenuScreen::showLinks() {
    const bool shown = !stored::LinksSocialOff.get();
    for (auto* button : {moreGamesButton_, facebookButton_, inviteButton_})
        if (button) button->setVisible(shown);
}

// The hold is taken before the gate opens, so a release can never come ahead of it and be lost at
// zero. If the gate opens, its last call-back gives the hold back; if not, it is given back here.
// Where another hold is already out, the count goes 1, 2, 1 and input stays off.
bool MenuScreen::askGrownUp(std::function<void()> passed) {
    TouchStatus(false);
    if (GrownUpsGate::open(this, std::move(passed), [this] { TouchStatus(true); })) return true;
    TouchStatus(true);
    return false;
}

// Holds may have been taken before this menu was known, so the gate is applied again to bring it
// in line with the count.
void MenuScreen::adoptMenu(eng::Menu* menu, eng::MenuItemImage* sound, eng::MenuItemImage* moreGames) {
    menu_ = menu;
    soundButton_ = sound;
    moreGamesButton_ = moreGames;
    showLinks();
    applyInputGate();
}

// The alerts get TouchStatus() as their switch, so their holds add to the others instead of
// overriding them.
void MenuScreen::addAlerts() {
    alerts_.build(this, traits().alerts, scaleX, scaleY, scaleMean, [this](bool enable) { TouchStatus(enable); });
}

void MenuScreen::alertShow(int index) { alerts_.show(index); }

void MenuScreen::setSoundPicture(const char* file) {
    if (!soundButton_) return;
    soundButton_->setSelectedImage(file);
    soundButton_->setNormalImage(file);
}

void MenuScreen::showSoundSwitch() {
    setSoundPicture(stored::isSound.get() ? soundswitch::kOnPicture : soundswitch::kOffPicture);
}

void MenuScreen::SoundChecking() {
    // The race leaves the music running silently; the menus bring its volume back.
    if (stored::isSound.get()) eng::AudioEngine::getInstance()->setBackgroundMusicVolume(1.0f);
    // A null result means there is no picture to change, and the button keeps the one it has.
    if (const char* picture = soundswitch::applyStored()) setSoundPicture(picture);
}

// The click comes before the flip, so it is played under the old sound setting.
void MenuScreen::onSound(eng::MenuItem*) {
    click();
    setSoundPicture(soundswitch::flip());
}

// Holds are counted so that overlapping ones do not undo each other: after two calls with false,
// one call with true leaves the count at 1 and input still off. A release with no hold out is
// ignored, which keeps the count from going negative and a later hold from being cancelled in
// advance.
void MenuScreen::TouchStatus(bool enable) {
    if (enable) {
        if (inputHolds_ > 0) --inputHolds_;
    } else {
        ++inputHolds_;
    }
    applyInputGate();
}

// Works from the count alone, so it can be called again at no cost. The null checks allow calls
// before the listener or the menu exists.
void MenuScreen::applyInputGate() {
    const bool on = inputHolds_ == 0;
    if (touchListener_) touchListener_->setEnabled(on);
    if (menu_) menu_->setEnabled(on);
    gateScreenInput(on);
}

// The click sounds even while input is held; only the move is dropped. The menu's enabled state
// stands for the hold count here, and a screen without a menu goes straight to its back-key move.
void MenuScreen::onKeyReleased(eng::KeyCode, eng::Event*) {
    click();
    if (menu_ && !menu_->isEnabled()) return;
    if (traits().backKey) traits().backKey();
}

void MenuScreen::onTouchesBegan(const std::vector<eng::Touch*>&, eng::Event*) {}
void MenuScreen::onTouchesMoved(const std::vector<eng::Touch*>&, eng::Event*) {}
void MenuScreen::onTouchesEnded(const std::vector<eng::Touch*>&, eng::Event*) {}

void MenuScreen::onMenu(eng::MenuItem*) {
    // The menu button stays hit-testable while locked so a quick second press lands on it (and
    // is ignored) instead of falling through to the more-games button under it.
    if (panelLocked_) return;
    // Checked before the click, so a press under the dim overlay is silent and starts no lock.
    if (traits().dimBlocksPanel && alerts_.isDimShown()) return;
    click();
    backButton_->setEnabled(false);
    soundButton_->setEnabled(false);
    panelLocked_ = true;
    // The lock of 0.5 s outlasts the longest slide of 0.4 s, so a new slide cannot start while the
    // buttons are still moving.
    menuButton_->runAction(eng::Sequence::create(eng::DelayTime::create(kPanelLockSeconds),
                                                 eng::CallFunc::create([this] { enableMenu(); })));
    if (!menuOpen) {
        // Both buttons move at one speed: 90 design units in 0.2 s and 180 in 0.4 s. They leave
        // together, sound stops at 179 and more games goes on to 269.
        soundButton_->runAction(eng::MoveTo::create(kSlide, design(kOpenSoundX, kPanelY)));
        moreGamesButton_->runAction(eng::MoveTo::create(2 * kSlide, design(kOpenMoreX, kPanelY)));
        // Flipped as the slide starts, not when it ends; the lock keeps the next press from acting
        // on it too soon.
        menuOpen = true;
    } else {
        // Closing runs the opening backwards: sound waits 0.2 s while more games comes from 269 to
        // 179, then both travel together to 89.
        soundButton_->runAction(eng::Sequence::create(eng::DelayTime::create(kSlide),
                                                      eng::MoveTo::create(kSlide, design(kClosedX, kPanelY))));
        moreGamesButton_->runAction(eng::Sequence::create(eng::MoveTo::create(kSlide, design(kOpenSoundX, kPanelY)),
                                                          eng::MoveTo::create(kSlide, design(kClosedX, kPanelY))));
        menuOpen = false;
    }
}

// Runs as the last step of the menu button's action, so the panel stays locked if that action is
// stopped before its 0.5 s are over.
void MenuScreen::enableMenu() {
    if (!soundButton_->isEnabled()) {
        backButton_->setEnabled(true);
        soundButton_->setEnabled(true);
    }
    panelLocked_ = false;
}

void MenuScreen::onHome(eng::MenuItem*) {
    const MenuScreenTraits& t = traits();
    if (!t.home) return;
    if (t.dimBlocksPanel && alerts_.isDimShown()) return;
    auto* audio = eng::AudioEngine::getInstance();
    // Effects are stopped before the click is played, otherwise the click would be cut off with
    // them.
    audio->stopAllEffects();
    audio->playEffect(kClickSound);
    // The move comes last, so nothing here touches the screen after it has been told to leave.
    t.home();
}

void MenuScreen::onMoreGame(eng::MenuItem*) {
    // The switch is read again at the press, because showLinks() only updates the buttons when it
    // is called.
    if (stored::LinksSocialOff.get()) return;
    // Both scales are absolute, so the button ends at scaleMin however often it is pressed: with
    // scaleMin 0.8 it goes to 0.76 and back.
    if (traits().moreGamesPulses && moreGamesButton_)
        moreGamesButton_->runAction(eng::Sequence::create(eng::ScaleTo::create(kSlide, kPressedScale * scaleMin),
                                                          eng::ScaleTo::create(kSlide, scaleMin)));
    click();
    askGrownUp([] { AdmobHelper::showMoreApps(CRITTERDRIVE_MORE_APPS_URL); });
}

// The link is looked up only after the gate has been passed, and if the screen has none, nothing
// follows.
void MenuScreen::onDialogLink(eng::MenuItem*) {
    if (stored::LinksSocialOff.get()) return;
    askGrownUp([this] {
        if (auto* link = social::SocialLink::find(this)) link->onDialogLink();
    });
}

void MenuScreen::onInviteFriends(eng::MenuItem*) {
    if (stored::LinksSocialOff.get()) return;
    askGrownUp([this] {
        if (auto* link = social::SocialLink::find(this)) link->onInviteFriends();
    });
}

void MenuScreen::Next_Wait() {}

void MenuScreen::scheduleNextWait() {
    // The first choice is the one that counts: a child taps again and again, and each press
    // starting the wait afresh would hold the screen for as long as the tapping lasts.
    if (isScheduled("Next_Wait")) return;
    // Reached once per wait thanks to the check above, so just one hold is added. Nothing in this
    // class gives it back, and a Next_Wait() that stays on the screen would leave input off.
    TouchStatus(false);
    // The name must match the one given to isScheduled(), or repeated presses would no longer be
    // recognised.
    scheduleOnce([this](float) { Next_Wait(); }, kNextWaitSeconds, "Next_Wait");
}

void MenuScreen::onLoadChartBoostInterstitial() {
    if (auto* link = adverts::AdvertLink::find(this)) link->onLoadChartBoostInterstitial();
}

// On a screen 1024 wide the threshold is -512 and the gap 512. Cloud 1 starts at 512 and reaches
// -512 after 2048 ticks; cloud 4 is then at 1024, so cloud 1 goes to 1536, half a screen behind
// it.
void MenuScreen::scheduleMethod(float) {
    if (coinLabel_) coinLabel_->setString(std::to_string(coinBalance()));
    float x[4];
    // All four new positions are worked out before any wrap, because measuring from a cloud that
    // had not moved yet would widen the gap by 0.5 at that wrap.
    for (int i = 0; i < 4; ++i) x[i] = clouds_[i]->getPositionX() - kCloudStep;
    const float threshold = -visibleSize.width / 2;
    const float gap = visibleSize.width / 2;
    // Each cloud wraps behind its predecessor in the chain (cloud 1 behind cloud 4), already moved.
    for (int i = 0; i < 4; ++i)
        if (x[i] <= threshold) x[i] = x[(i + 3) % 4] + gap;
    for (int i = 0; i < 4; ++i) clouds_[i]->setPositionX(x[i]);
}
