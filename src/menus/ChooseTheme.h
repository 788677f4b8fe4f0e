#pragma once
// Theme selection: the eight course themes as large picture buttons in a horizontal scroll view.
// Theme 1 is always open; the others show a padlock and a price until bought with coins or earned
// by passing level 9 of every theme before them. An open theme is chosen and leads to car
// selection; a locked one is bought, or the not-enough-coins alert shows. The first six visits
// scroll the row to its end and back with input off, the first 51 pop up a hint at the share
// button.

#include "menus/MenuScreen.h"

class ChooseTheme : public MenuScreen {
public:
    /// Themes on the screen, numbered 1 to kThemeCount.
    static constexpr int kThemeCount = 8;
    /// The scroll hint plays while "IsFirstScroll" is at most this (raised by 1 each time).
    static constexpr int kScrollHintLimit = 5;
    /// The share note shows while "isFirstTimeNote1" is at most this (raised by 1 each time).
    static constexpr int kShareNoteLimit = 50;
    /// Seconds from set-up to delayOperation().
    static constexpr float kDelayOperationSeconds = 1.0f;
    /// Seconds from delayOperation() to enableScrollview() on a hint visit.
    static constexpr float kScrollBackSeconds = 2.0f;

    /// Price in coins of theme 2..8; 0 for theme 1 and for numbers outside 1..8.
    static int priceOf(int theme);
    /// Theme 1, or a theme whose "CC_Theme%d" is stored true.
    static bool isThemeOpen(int theme);

    /// A new scene named "ChooseTheme" holding a new ChooseTheme layer.
    static eng::Scene* createScene();
    /// A set-up layer, or null when the base layer failed.
    static ChooseTheme* create();
    ChooseTheme();

    /// The panel, the share note, the theme row with padlocks and prices, the first half of the
    /// scroll hint, then the dim overlay and alerts.
    void addMenuItem() override;
    /// Every 0.01 s: coin label and clouds, the level-9 theme opening, then padlocks and prices.
    void scheduleMethod(float dt) override;
    /// Once, 1 s after set-up: scrolls back on a hint visit (and counts it), then loadAdmob.
    void delayOperation();
    /// End of the scroll hint: lets go of the hint's hold on input.
    void enableScrollview();
    /// A theme button or padlock: chooses an open theme (0.5 s to car selection) or buys a locked
    /// one (alert 2), or shows alert 1 when coins are short. Ignored under the dim overlay and
    /// once a theme has been chosen.
    void onUIButtonClick(eng::ui::Button* sender);
    /// nav::go(ChooseCar).
    void Next_Wait() override;

    /// The row of themes (owned by the layer).
    eng::ui::ScrollView* scrollView() const { return scrollView_; }
    /// The picture button of theme 1..8, or null.
    eng::ui::Button* themeButton(int theme) const { return valid(theme) ? themes_[theme - 1] : nullptr; }
    /// The padlock of theme 2..8 (a child of its theme button), or null.
    eng::ui::Button* padlock(int theme) const { return valid(theme) ? padlocks_[theme - 1] : nullptr; }
    /// The price label of theme 2..8 (a child of its theme button), or null.
    eng::Label* priceLabel(int theme) const { return valid(theme) ? prices_[theme - 1] : nullptr; }
    /// The plaque behind a locked world's price (shown and hidden with it); null for theme 1.
    eng::Sprite* pricePlaque(int theme) const { return valid(theme) ? plaques_[theme - 1] : nullptr; }
    /// The sum of a world's best stars on its card; null while it has none.
    eng::Label* starCount(int theme) const { return valid(theme) ? starCounts_[theme - 1] : nullptr; }
    /// The share note on the Facebook button, or null when this visit does not show it.
    eng::Sprite* shareNote() const { return shareNote_; }
    /// True on a visit that plays the scroll hint, until enableScrollview().
    bool isScrollHintOn() const { return hintHolding_; }

protected:
    /// Schedules delayOperation().
    bool afterSetUp() override;
    /// The scroll view and the buttons in it follow the screen's input gate.
    void gateScreenInput(bool enabled) override;

private:
    static bool valid(int theme) { return theme >= 1 && theme <= kThemeCount; }
    void addShareNote();
    void addThemeRow();
    void addWorldStars(eng::Node* card, int theme);
    void startScrollHint();
    /// Padlock and price of each theme shown while it is locked.
    void showLocks();

    eng::ui::ScrollView* scrollView_ = nullptr;
    eng::ui::Button* themes_[kThemeCount] = {};
    eng::ui::Button* padlocks_[kThemeCount] = {};
    eng::Label* prices_[kThemeCount] = {};
    eng::Sprite* plaques_[kThemeCount] = {};
    eng::Label* starCounts_[kThemeCount] = {};
    eng::Sprite* shareNote_ = nullptr;
    bool hintHolding_ = false;
};
