#pragma once
// Car selection: one car at a time in the car panel, two arrows stepping through the eight cars,
// a lock badge, price and missing-coins line on a car not yet owned, buying a locked car by
// touching it, and a pulsing go picture (shown while the displayed car is owned) leading on to
// level selection. `selectedCar` is the displayed car at all times. Back goes to theme selection.

#include <cstdint>
#include <vector>

#include "menus/MenuScreen.h"
#include "vehicles/CarCatalogue.h"

class ChooseCar : public MenuScreen {
public:
    /// Opacity of an arrow after a press that left the row at its end on that arrow's side (car 1
    /// for previous, car 8 for next).
    static constexpr std::uint8_t kArrowAtEnd = 100;
    /// Opacity of an arrow that can step, and of both arrows on entry.
    static constexpr std::uint8_t kArrowActive = 255;

    /// A new scene named "ChooseCar" holding a new ChooseCar layer.
    static eng::Scene* createScene();
    /// A set-up layer, or null when the base layer failed.
    static ChooseCar* create();
    ChooseCar();

    /// The panel with the two arrows before the Facebook button, the go picture, then the alerts.
    void addMenuItem() override;
    /// Every 0.01 s: hides the badge and price of owned cars, shows the displayed locked car's price
    /// and missing coins, then the shared tick.
    void scheduleMethod(float dt) override;
    /// Previous arrow: stops effects, clicks and shows car n − 1 (nothing more on car 1).
    void onPrevCar(eng::MenuItem* sender);
    /// Next arrow: stops effects, clicks and shows car n + 1 (nothing more on car 8).
    void onNextCar(eng::MenuItem* sender);
    /// First touch only: the visible go picture leaves for level selection; the displayed car's
    /// preview (cars 2 to 8, no dim overlay) shows the go picture when owned, else buys the car
    /// when the balance covers its price (alert 2) or shows alert 1.
    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;

    /// The car shown, 1 to 8.
    int displayedCar() const { return displayed_; }
    /// The frame the cars are shown in; parent of the price and status labels.
    eng::Sprite* carPanel() const { return carPanel_; }
    /// The preview of car 1 to 8, or null.
    eng::Sprite* preview(int car) const { return valid(car) ? cars_[car - 1].preview : nullptr; }
    /// The lock badge of car 2 to 8 (a child of its preview), or null.
    eng::Sprite* lockBadge(int car) const { return valid(car) ? cars_[car - 1].badge : nullptr; }
    /// The "COST $%d" label of car 2 to 8, or null.
    eng::Label* priceLabel(int car) const { return valid(car) ? cars_[car - 1].price : nullptr; }
    /// Empty, or "%d more coins need" for the displayed locked car.
    eng::Label* statusLabel() const { return status_; }
    /// The pulsing go picture.
    eng::Sprite* levelNextSprite() const { return levelNext_; }
    eng::MenuItemImage* prevArrow() const { return prevArrow_; }
    eng::MenuItemImage* nextArrow() const { return nextArrow_; }

protected:
    /// The car panel.
    void afterClouds() override;
    /// loadVehicle().
    void afterTouchListener() override;

private:
    struct CarNodes {
        eng::Sprite* preview = nullptr;
        eng::Sprite* badge = nullptr;
        eng::Label* price = nullptr;
    };
    static bool valid(int car) { return car >= 1 && car <= kCarCount; }
    /// `selectedCar` = 1; the previews (car 1 visible), badges, price labels and status label.
    void loadVehicle();
    /// Stops effects, clicks, and shows the car `step` away when there is one.
    void stepCar(int step);
    /// Shows `car` alone, records it in `selectedCar`, the go picture to match.
    void showCar(int car);
    /// Badges, price labels and the status line from the store.
    void refreshShop();
    /// A touch on the displayed car's preview.
    void touchCar(int car);

    eng::Sprite* carPanel_ = nullptr;
    eng::Sprite* levelNext_ = nullptr;
    eng::Label* status_ = nullptr;
    eng::MenuItemImage* prevArrow_ = nullptr;
    eng::MenuItemImage* nextArrow_ = nullptr;
    CarNodes cars_[kCarCount];
    int displayed_ = 1;
};
