/*
 * Runs the car selection screen: one preview at a time on a shared panel, arrows to step through
 * the row, and a tap on a preview to buy that car. The steps build on each other: afterClouds
 * makes the panel, loadVehicle hangs the price and status labels on it, and addMenuItem adds the
 * controls and shows the first car. After that, displayed_ decides what is visible and what a tap
 * buys, while ownership and the coin balance are read afresh whenever the labels are refreshed.
 */
#include "menus/ChooseCar.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "core/GameState.h"
#include "core/Navigation.h"
#include "core/ScreenScene.h"

namespace {
// Where each car's preview sits (design points). The lock badge of a car still to buy hangs at
// the preview's lower left, on the tail of the car, where no animal sits (the preview picture's
// own points, so the badge scales with it). Car 1 has no badge.
struct PreviewPlace {
    float y;
};
constexpr float kPreviewX = 512;
constexpr float kBadgeX = 58;
constexpr float kBadgeY = 84;
constexpr PreviewPlace kPlaces[] = {
    {315}, {310}, {315}, {315}, {315}, {315}, {315}, {315},
};
static_assert(std::size(kPlaces) == kCarCount, "one preview place per car");

constexpr float kPanelX = 512, kPanelY = 356;
constexpr float kPrevArrowX = 145, kNextArrowX = 880, kArrowY = 356;
constexpr float kGoX = 930, kGoY = 58;
constexpr float kGoFrameSeconds = 0.4f;

// Labels in the car panel's own points; their sizes are not scaled (they scale with the panel).
constexpr float kPriceX = 279, kPriceY = 302, kPriceSize = 42;
constexpr float kStatusX = 279, kStatusY = 23, kStatusSize = 22;
constexpr int kPriceOutline = 1;

// The pattern must take exactly one int. Text beyond 63 characters is cut off; "COST $%d" with 500
// gives "COST $500".
std::string formatted(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

void backToTheme() { nav::go(nav::Screen::ChooseTheme, nav::Arrival::Back); }

constexpr MenuScreenTraits kTraits = {
    .background = MenuScreen::kSelectBackground,
    .coinCounter = true,
    .title = "car_select.png", .titleX = 510, .titleY = 662,
    .showsBanner = true,
    .moreGamesPulses = true,
    .home = &backToTheme,
    .backKey = &backToTheme,
    .alerts = AlertSet::Shop};
}  // namespace

ChooseCar::ChooseCar() : MenuScreen(Kind::CarSelection, kTraits) {}

eng::Scene* ChooseCar::createScene() { return makeScreenScene<ChooseCar>("ChooseCar"); }
ChooseCar* ChooseCar::create() { return eng::createAndInit<ChooseCar>(); }

void ChooseCar::afterClouds() {
    carPanel_ = eng::Sprite::create("car_panel.png");
    carPanel_->setPosition(design(kPanelX, kPanelY));
    carPanel_->setScale(scaleMin);
    addChild(carPanel_);
}

void ChooseCar::afterTouchListener() { loadVehicle(); }

// Needs carPanel_, which the labels are added to. Each visit starts again at car 1, whatever was
// selected before.
void ChooseCar::loadVehicle() {
    selectedCar = 1;
    displayed_ = 1;
    for (int car = 1; car <= kCarCount; ++car) {
        CarNodes& nodes = cars_[car - 1];
        // Dereferenced unchecked, so the shop table must have an entry for each car from 1 to
        // kCarCount.
        const CarShop& shop = *carShop(car);
        const PreviewPlace& place = kPlaces[car - 1];
        nodes.preview = eng::Sprite::create(shop.preview);
        nodes.preview->setPosition(design(kPreviewX, place.y));
        nodes.preview->setScale(scaleMin);
        nodes.preview->setVisible(car == displayed_);
        // A car still to buy is bought by tapping it.
        nodes.preview->setFocusable(car != 1);
        addChild(nodes.preview);
        if (car == 1) continue;  // owned from the start: no badge, no price

        nodes.badge = eng::Sprite::create("lock_3.png");
        nodes.badge->setPosition(kBadgeX, kBadgeY);
        // As a child of the preview, the badge moves, scales and hides with it, so stepping to
        // another car needs no badge handling.
        nodes.preview->addChild(nodes.badge);

        nodes.price = eng::Label::createWithTTF(formatted("COST $%d", shop.price), kFont, kPriceSize);
        nodes.price->setPosition(kPriceX, kPriceY);
        nodes.price->setTextColor(eng::Color4B::BLACK);
        nodes.price->enableOutline(eng::Color4B::WHITE, kPriceOutline);
        nodes.price->setVisible(false);
        carPanel_->addChild(nodes.price);
    }
    status_ = eng::Label::createWithTTF("", kFont, kStatusSize);
    status_->setPosition(kStatusX, kStatusY);
    status_->setTextColor(eng::Color4B::BLACK);
    status_->enableOutline(eng::Color4B::WHITE, kPriceOutline);
    carPanel_->addChild(status_);
}

void ChooseCar::addMenuItem() {
    prevArrow_ = eng::MenuItemImage::create("arrow_prev_on.png", "arrow_prev.png",
                                            [this](eng::MenuItem* sender) { onPrevCar(sender); });
    nextArrow_ = eng::MenuItemImage::create("arrow_next_on.png", "arrow_next.png",
                                            [this](eng::MenuItem* sender) { onNextCar(sender); });
    prevArrow_->setPosition(design(kPrevArrowX, kArrowY));
    nextArrow_->setPosition(design(kNextArrowX, kArrowY));
    prevArrow_->setScale(scaleMin);
    nextArrow_->setScale(scaleMin);
    addPanel({nextArrow_, prevArrow_});

    levelNext_ = eng::Sprite::create("level_next.png");
    levelNext_->setPosition(design(kGoX, kGoY));
    levelNext_->setScale(scaleMin);
    levelNext_->setFocusable(true);
    addChild(levelNext_);
    auto* pulse = eng::Animation::create();
    pulse->addSpriteFrameWithFile("level_next1.png");
    pulse->addSpriteFrameWithFile("level_next.png");
    pulse->setDelayPerUnit(kGoFrameSeconds);
    levelNext_->runAction(eng::RepeatForever::create(eng::Animate::create(pulse)));

    addAlerts();
    // Comes last because showCar uses the previews, the status label and levelNext_, which must
    // all exist by now.
    showCar(displayed_);
}

void ChooseCar::onPrevCar(eng::MenuItem*) { stepCar(-1); }
void ChooseCar::onNextCar(eng::MenuItem*) { stepCar(+1); }

// The opacities are worked out after the move, from the car now shown. Stepping +1 from car 1
// shows car 2 and lights both arrows; stepping back to car 1 dims the previous arrow.
void ChooseCar::stepCar(int step) {
    eng::AudioEngine::getInstance()->stopAllEffects();
    click();
    if (valid(displayed_ + step)) showCar(displayed_ + step);
    // Only a press dims an arrow: the screen opens on car 1 with both arrows lit. The arrows stay
    // pressable at the ends of the row (a press there only clicks).
    prevArrow_->setOpacity(displayed_ == 1 ? kArrowAtEnd : kArrowActive);
    nextArrow_->setOpacity(displayed_ == kCarCount ? kArrowAtEnd : kArrowActive);
}

// The car must be in 1 to kCarCount, as it indexes cars_ unchecked. Hiding the old preview before
// showing the new one keeps showCar(displayed_) correct, since the preview then ends up visible.
void ChooseCar::showCar(int car) {
    cars_[displayed_ - 1].preview->setVisible(false);
    cars_[car - 1].preview->setVisible(true);
    displayed_ = car;
    // Set even for a car not yet bought; hiding levelNext_ is what keeps the player from going on
    // with it.
    selectedCar = car;
    levelNext_->setVisible(isCarOwned(car));
    refreshShop();
}

void ChooseCar::refreshShop() {
    std::string status;
    // Starts at 2 because car 1 has neither badge nor price label, and its pointers must not be
    // used here.
    for (int car = 2; car <= kCarCount; ++car) {
        CarNodes& nodes = cars_[car - 1];
        if (isCarOwned(car)) {
            nodes.badge->setVisible(false);
            nodes.price->setVisible(false);
            continue;
        }
        const bool shown = car == displayed_;
        nodes.price->setVisible(shown);
        if (!shown) continue;
        // With a price of 500 and 320 coins, the label reads "180 more coins need". When the coins
        // suffice, or the shown car is owned, the status stays empty and clears the earlier text.
        const int missing = carShop(car)->price - coinBalance();
        if (missing > 0) status = formatted("%d more coins need", missing);
    }
    status_->setString(status);
}

void ChooseCar::scheduleMethod(float dt) {
    // Picks up coins and purchases that changed since the last refresh; touchCar relies on this to
    // remove the badge and price of a car just bought.
    refreshShop();
    MenuScreen::scheduleMethod(dt);
}

void ChooseCar::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event*) {
    if (touches.empty()) return;
    const eng::Vec2 at = convertToNodeSpace(touches.front()->getLocation());
    // The visibility check matters because a hidden sprite still has a bounding box, and a tap
    // there would go on with a car that is not owned.
    if (levelNext_->isVisible() && levelNext_->getBoundingBox().containsPoint(at)) {
        eng::AudioEngine::getInstance()->stopAllEffects();
        click();
        // Input stays off while the screen slides away, so nothing is bought or left twice.
        TouchStatus(false);
        nav::go(nav::Screen::ChooseLevel);
        return;
    }
    // Car 1 has nothing to buy. While the overlay of the "not enough coins" alert is up, taps on
    // the preview are ignored, so the alert is not raised again and again.
    if (displayed_ != 1 && !alerts_.isDimShown() &&
        cars_[displayed_ - 1].preview->getBoundingBox().containsPoint(at))
        touchCar(displayed_);
}

void ChooseCar::touchCar(int car) {
    click();
    if (isCarOwned(car)) {
        levelNext_->setVisible(true);
        return;
    }
    const int price = carShop(car)->price;
    // A balance equal to the price is enough and leaves 0 coins. Paying and marking the car as
    // owned happen together, so a further tap ends in the owned branch above and charges nothing.
    if (coinBalance() >= price) {
        addCoins(-price);
        setCarOwned(car);
        alertShow(2);
        levelNext_->setVisible(true);
    } else {
        levelNext_->setVisible(false);
        // Index 1 of the shop alerts dims the screen and plays no sound; index 2, used for a
        // purchase, does the reverse.
        alertShow(1);
    }
}
