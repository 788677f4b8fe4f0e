#include "menus/Alerts.h"

#include <iterator>

#include "core/CoverPicture.h"
#include "core/GameState.h"

namespace {
constexpr const char* kMoneySound = "26_sound_money_earned.mp3";
// A purchase is an event of its own: a short fanfare, not the click every button makes.
constexpr const char* kPurchaseSound = "purchase_fanfare.mp3";
constexpr int kShareReward = 30;
constexpr std::uint8_t kDimOpacity = 200;

// The two sprites of each set, by slot, with the picture they are created with.
struct SpriteRow {
    AlertSet set;
    const char* pictures[2];
};
constexpr SpriteRow kSprites[] = {
    {AlertSet::Shop, {"unsufficient_unlock_alert.png", "unlocked_alert.png"}},
    {AlertSet::Level, {"level_locked_alert.png", "Alert_Shared_Note.png"}},
};
static_assert(std::size(kSprites) == 2, "one row per set that has alerts");

// What each index of a set does.
struct AlertRow {
    AlertSet set;
    int index;
    int slot;
    const char* picture;  // set on the sprite first (null: keeps its picture)
    bool dim;
    int coins;
    const char* sound;  // null: silent
};
constexpr AlertRow kRows[] = {
    {AlertSet::Shop, 1, 0, "unsufficient_unlock_alert.png", true, 0, nullptr},
    {AlertSet::Shop, 2, 1, nullptr, false, 0, kPurchaseSound},
    {AlertSet::Shop, 3, 0, "Alert_Shared_Note.png", false, kShareReward, kMoneySound},
    {AlertSet::Level, 1, 0, "level_locked_alert.png", true, 0, nullptr},
    {AlertSet::Level, 2, 1, nullptr, false, kShareReward, kMoneySound},
};
static_assert(std::size(kRows) == 5, "three shop alerts and two level alerts");

const SpriteRow* spritesOf(AlertSet set) {
    for (const auto& row : kSprites)
        if (row.set == set) return &row;
    return nullptr;
}

const AlertRow* rowOf(AlertSet set, int index) {
    for (const auto& row : kRows)
        if (row.set == set && row.index == index) return &row;
    return nullptr;
}
}  // namespace

void Alerts::build(eng::Node* screen, AlertSet set, float scaleX, float scaleY, float scaleMean, InputGate gate) {
    const SpriteRow* sprites = spritesOf(set);
    if (!sprites || !screen) return;
    set_ = set;
    scaleMean_ = scaleMean;
    gate_ = std::move(gate);
    const eng::Vec2 centre(512 * scaleX, 384 * scaleY);

    dim_ = eng::Sprite::create("black_screen.png");
    coverScreen(dim_, eng::Size(kDesignWidth * scaleX, kDesignHeight * scaleY), cover::kMiddle);
    dim_->setOpacity(kDimOpacity);
    dim_->setVisible(false);
    dim_->setCoversFocus(true);
    screen->addChild(dim_, kZOrder);
    for (int slot = 0; slot < 2; ++slot) {
        sprites_[slot] = eng::Sprite::create(sprites->pictures[slot]);
        sprites_[slot]->setPosition(centre);
        sprites_[slot]->setScale(0);
        screen->addChild(sprites_[slot], kZOrder);
    }
}

bool Alerts::show(int index) {
    const AlertRow* row = rowOf(set_, index);
    if (!row) return false;
    if (row->coins) addCoins(row->coins);
    if (row->picture) sprites_[row->slot]->setTexture(row->picture);
    if (row->sound) eng::AudioEngine::getInstance()->playEffect(row->sound, false, 1.0f, 0.0f, 1.0f);
    if (row->dim) {
        // A second dimmed alert restarts the overlay's 2.4 s instead of being hidden by the first's end.
        dim_->stopAllActions();
        dim_->setVisible(true);
        dim_->runAction(eng::Sequence::create(eng::DelayTime::create(kSeconds), eng::Hide::create()));
    }
    pop(row->slot);
    return true;
}

void Alerts::pop(int slot) {
    eng::Sprite* sprite = sprites_[slot];
    // An alert raised on a sprite that is still popping restarts it; the earlier hold on input
    // is handed over to the new sequence rather than left without its release.
    if (popping_[slot]) {
        sprite->stopAllActions();
    } else {
        popping_[slot] = true;
        if (gate_) gate_(false);
    }
    // Shown at once, so the screen's checks of what is up hold from the call on.
    sprite->setVisible(true);
    sprite->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0.4f, scaleMean_), eng::ScaleTo::create(0.3f, 0.95f * scaleMean_),
        eng::ScaleTo::create(0.3f, scaleMean_), eng::DelayTime::create(1.0f), eng::ScaleTo::create(0.4f, 0.0f),
        eng::CallFunc::create([this, slot] {
            popping_[slot] = false;
            if (gate_) gate_(true);
        }),
        eng::Hide::create()));
}
