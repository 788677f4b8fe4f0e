#include "menus/ChooseTheme.h"

#include <iterator>
#include <string>

#include "core/AdmobHelper.h"
#include "core/GameState.h"
#include "core/Navigation.h"
#include "core/ScreenScene.h"
#include "core/Stars.h"

namespace {
// Theme 1..8: its picture and its price in coins (0: open from the start, no padlock or price).
struct ThemeRow {
    const char* picture;
    int price;
};
constexpr ThemeRow kThemes[] = {
    {"scene1.png", 0},    {"scene2.png", 1000}, {"scene3.png", 1500}, {"scene4.png", 1800},
    {"scene5.png", 2000}, {"scene6.png", 2200}, {"scene7.png", 2800}, {"scene8.png", 4500},
};
static_assert(std::size(kThemes) == ChooseTheme::kThemeCount, "one row per theme");

// The row, in design units of the theme pictures (598 x 402): one picture width per theme, the
// inner container eight and a half wide, every button moved left by 250 of its centre.
constexpr float kThemeStep = 598;
constexpr float kRowWidthInSteps = 8.5f;
constexpr float kRowShift = 250;
constexpr float kRowHeight = 402;
constexpr float kButtonY = 225;
constexpr float kViewHeight = 450;
constexpr float kViewY = 115;

// Padlock and price, in the theme picture's own points. The price stands left of the middle on
// a plaque of its own, so the second card, half off the screen's right edge, shows it whole.
constexpr const char* kPadlock = "lock_3.png";
constexpr float kPadlockX = 299, kPadlockY = 201;
constexpr float kPriceX = 180, kPriceY = 62;
constexpr float kPriceSize = 36;
constexpr const char* kPlaque = "price_plaque.png";

// The world's stars: a star and the sum of its levels' best, at the card's upper right.
constexpr const char* kStarPicture = "star_full.png";
constexpr float kStarX = 500, kStarY = 316;
constexpr float kStarScale = 0.8f;
constexpr float kStarCountX = 540, kStarCountY = 314;
constexpr float kStarCountSize = 34;

// Share note, in the Facebook button's own points, right of the invite button where it covers
// no card: it grows in, then pulses three times.
constexpr const char* kShareNote = "share_note.png";
constexpr float kNoteX = 326, kNoteY = 36;
constexpr int kNoteZOrder = 10;
constexpr float kNoteStep = 0.4f;
constexpr float kNoteScales[] = {1, 0.93f, 1, 1, 0.93f, 1, 1, 0.93f, 1};

constexpr float kHintOutSeconds = 1.0f;
constexpr float kPulseSeconds = 0.2f;
constexpr float kPulseScale = 0.95f;

std::string priceText(int price) { return "COST $" + std::to_string(price); }

void homeToSplash() { nav::go(nav::Screen::Splash, nav::Arrival::Plain); }
void backToSplash() { nav::go(nav::Screen::Splash, nav::Arrival::Back); }

constexpr MenuScreenTraits kTraits = {
    .background = MenuScreen::kSelectBackground,
    .coinCounter = true,
    .title = "scene_text.png", .titleX = 535, .titleY = 662,
    .showsBanner = true,
    .moreGamesPulses = true,
    .home = &homeToSplash,
    .backKey = &backToSplash,
    .alerts = AlertSet::Shop};
}  // namespace

ChooseTheme::ChooseTheme() : MenuScreen(Kind::ThemeSelection, kTraits) {}

int ChooseTheme::priceOf(int theme) { return valid(theme) ? kThemes[theme - 1].price : 0; }

bool ChooseTheme::isThemeOpen(int theme) {
    if (!valid(theme)) return false;
    return kThemes[theme - 1].price == 0 || stored::themeOpen(theme).get();
}

eng::Scene* ChooseTheme::createScene() { return makeScreenScene<ChooseTheme>("ChooseTheme"); }
ChooseTheme* ChooseTheme::create() { return eng::createAndInit<ChooseTheme>(); }

void ChooseTheme::addMenuItem() {
    addPanel();
    addShareNote();
    addThemeRow();
    startScrollHint();
    applyThemeOpening();
    showLocks();
    addAlerts();
}

void ChooseTheme::addShareNote() {
    const int shown = stored::isFirstTimeNote1.get();
    if (shown > kShareNoteLimit) return;
    stored::isFirstTimeNote1.set(shown + 1);
    shareNote_ = eng::Sprite::create(kShareNote);
    shareNote_->setPosition(besideByLayout(facebookButton_, kNoteX, kNoteY));
    shareNote_->setScale(0);
    facebookButton_->addChild(shareNote_, kNoteZOrder);
    std::vector<eng::ActionPtr> steps;
    for (float scale : kNoteScales) steps.push_back(eng::ScaleTo::create(kNoteStep, scale));
    shareNote_->runAction(eng::Sequence::create(std::move(steps)));
}

void ChooseTheme::addThemeRow() {
    scrollView_ = eng::ui::ScrollView::create();
    scrollView_->setContentSize(eng::Size(visibleSize.width, kViewHeight * scaleY));
    scrollView_->setPosition(0, kViewY * scaleY);
    scrollView_->setDirection(eng::ui::ScrollView::Direction::Horizontal);
    scrollView_->setBounceEnabled(true);
    scrollView_->setInnerContainerSize(eng::Size(scaleMin * kThemeStep * kRowWidthInSteps, kRowHeight * scaleY));
    addChild(scrollView_);
    scrollView_->setAnchorPoint(eng::Vec2(0, 0));

    for (int t = 1; t <= kThemeCount; ++t) {
        const ThemeRow& row = kThemes[t - 1];
        auto* button = eng::ui::Button::create(row.picture);
        button->setPosition(eng::Vec2((t * kThemeStep - kRowShift) * scaleMin, kButtonY * scaleY));
        button->addClickEventListener([this](eng::ui::Button* sender) { onUIButtonClick(sender); });
        button->setActionTag(t);
        button->setScale(scaleMin);
        button->setPressedActionEnabled(false);
        scrollView_->addChildToContainer(button);
        themes_[t - 1] = button;
        addWorldStars(button, t);
        if (row.price == 0) continue;

        auto* plaque = eng::Sprite::create(kPlaque);
        plaque->setPosition(kPriceX, kPriceY);
        button->addChild(plaque);
        plaques_[t - 1] = plaque;

        auto* price = eng::Label::createWithTTF(priceText(row.price), kFont, kPriceSize);
        price->setPosition(kPriceX, kPriceY);
        price->setTextColor(eng::Color4B::BLACK);
        price->enableShadow(eng::Color4B::BLACK, eng::Size(2, -2), 0);
        price->enableOutline(eng::Color4B::WHITE, 1);
        price->setTag(row.price);
        button->addChild(price);
        prices_[t - 1] = price;

        auto* lock = eng::ui::Button::create(kPadlock);
        lock->setPosition(kPadlockX, kPadlockY);
        lock->addClickEventListener([this](eng::ui::Button* sender) { onUIButtonClick(sender); });
        lock->setActionTag(t);
        button->addChild(lock);
        padlocks_[t - 1] = lock;
    }
}

void ChooseTheme::addWorldStars(eng::Node* card, int theme) {
    const int stars = worldStars(theme);
    if (stars == 0) return;
    auto* star = eng::Sprite::create(kStarPicture);
    star->setPosition(kStarX, kStarY);
    star->setScale(kStarScale);
    card->addChild(star);
    auto* count = eng::Label::createWithTTF(std::to_string(stars), kFont, kStarCountSize);
    count->setPosition(kStarCountX, kStarCountY);
    count->setTextColor(eng::Color4B::BLACK);
    count->enableOutline(eng::Color4B::WHITE, 2);
    card->addChild(count);
    starCounts_[theme - 1] = count;
}

void ChooseTheme::startScrollHint() {
    // Decided once per visit, so the hold taken here is the one enableScrollview() lets go of.
    if (stored::IsFirstScroll.get() > kScrollHintLimit) return;
    hintHolding_ = true;
    TouchStatus(false);
    scrollView_->scrollToRight(kHintOutSeconds, true);
}

bool ChooseTheme::afterSetUp() {
    scheduleOnce([this](float) { delayOperation(); }, kDelayOperationSeconds, "delayOperation");
    return true;
}

void ChooseTheme::delayOperation() {
    if (hintHolding_) {
        scrollView_->scrollToLeft(kScrollBackSeconds, true);
        stored::IsFirstScroll.set(stored::IsFirstScroll.get() + 1);
        scheduleOnce([this](float) { enableScrollview(); }, kScrollBackSeconds, "enableScrollview");
    }
    AdmobHelper::loadAdmob();
}

void ChooseTheme::enableScrollview() {
    if (!hintHolding_) return;
    hintHolding_ = false;
    // The scroll view comes back through the gate, so an alert still running keeps it off.
    TouchStatus(true);
}

void ChooseTheme::gateScreenInput(bool enabled) {
    if (scrollView_) scrollView_->setEnabled(enabled);
    // The buttons inside do not look at the view's state, so they are switched with it.
    for (int t = 1; t <= kThemeCount; ++t) {
        if (themes_[t - 1]) themes_[t - 1]->setTouchEnabled(enabled);
        if (padlocks_[t - 1]) padlocks_[t - 1]->setTouchEnabled(enabled);
    }
}

void ChooseTheme::scheduleMethod(float dt) {
    MenuScreen::scheduleMethod(dt);
    // Opening first, so a theme earned in this tick shows open in the same tick.
    applyThemeOpening();
    showLocks();
}

void ChooseTheme::showLocks() {
    for (int t = 1; t <= kThemeCount; ++t) {
        const bool locked = !isThemeOpen(t);
        if (padlocks_[t - 1]) padlocks_[t - 1]->setVisible(locked);
        if (prices_[t - 1]) prices_[t - 1]->setVisible(locked);
        if (plaques_[t - 1]) plaques_[t - 1]->setVisible(locked);
    }
}

void ChooseTheme::onUIButtonClick(eng::ui::Button* sender) {
    if (!sender || alerts_.isDimShown()) return;
    // Chosen already: a second choice or a purchase would race the move to car selection.
    if (isScheduled("Next_Wait")) return;
    const int t = sender->getActionTag();
    if (!valid(t)) return;
    click();

    if (isThemeOpen(t)) {
        selectedTheme = t;
        themes_[t - 1]->runAction(eng::Sequence::create(eng::ScaleTo::create(kPulseSeconds, kPulseScale * scaleMin),
                                                         eng::ScaleTo::create(kPulseSeconds, scaleMin)));
        scheduleNextWait();
        return;
    }

    const int coins = coinBalance();
    const int price = priceOf(t);
    if (coins < price) {
        alertShow(1);
        return;
    }
    const int left = addCoins(-price);
    stored::themeOpen(t).set(true);
    if (coinLabel_) coinLabel_->setString(std::to_string(left));
    showLocks();
    alertShow(2);
}

void ChooseTheme::Next_Wait() { nav::go(nav::Screen::ChooseCar); }
