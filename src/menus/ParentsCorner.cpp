/*
 * Builds a board with one row per stored switch, flips those settings when tapped, and tells the
 * host screen about each change and about the closing. The stored settings are the only state of
 * the switches: the pictures are redrawn from them after every flip, so the board keeps no copy
 * that could drift. A file-wide pointer tracks the corner between entering the scene and leaving
 * or closing. Once closing has begun, further flips and closes do nothing.
 */
#include "menus/ParentsCorner.h"

#include <iterator>

#include "core/GameState.h"
#include "core/GrownUpsGate.h"
#include "core/Layout.h"
#include "core/SoundSwitch.h"
#include "menus/MenuScreen.h"

namespace {
constexpr const char* kName = "parentsCorner";
constexpr std::uint8_t kDimOpacity = 150;

// Rows of the board (its own points from the bottom-left): label and switch.
// The line under the label tells a parent what the switch does.
struct Row {
    const char* label;
    const char* detail;
    float y;
};
// Row order must match the Switch enum, because init() turns the row index straight into a Switch.
// The assertion below checks only the count, so swapped rows would still compile and put a label
// beside the wrong switch.
constexpr Row kRows[] = {{"Sound", "music and sound effects", 400},
                         {"Helping hand", "a hand shows what to press", 300},
                         {"Little driver", "the car drives itself, a tap jumps", 200},
                         {"Links and social", "more games, Login, Share, Invite", 100}};
static_assert(std::size(kRows) == ParentsCorner::kSwitchCount, "one row per switch");
constexpr float kLabelX = 70, kSwitchX = 570, kLabelSize = 30, kDetailSize = 17;
// Offsets from the row's y: the row at 400 has its label at 412, its detail line at 380 and its
// switch at 400.
constexpr float kLabelRise = 12, kDetailDrop = 20;
constexpr float kCloseX = 628, kCloseY = 492, kCloseScale = 0.8f;

// Not an owner: set in onEnter(), cleared in close() or onExit().
ParentsCorner* gShown = nullptr;
}  // namespace

ParentsCorner* ParentsCorner::open(eng::Node* host, std::function<void()> changed, std::function<void()> closed) {
    // On a null return the closed callback never runs, so the caller must undo its own
    // preparations, as Splash does by turning its input back on.
    if (!host || host->getChildByName(kName)) return nullptr;
    auto* corner = eng::createAndInit<ParentsCorner>();
    if (!corner) return nullptr;
    corner->changed_ = std::move(changed);
    corner->closed_ = std::move(closed);
    corner->setName(kName);
    host->addChild(corner, kZOrder);
    return corner;
}

ParentsCorner* ParentsCorner::shown() { return gShown; }

bool ParentsCorner::isOn(Switch which) {
    switch (which) {
        case Switch::Sound: return stored::isSound.get();
        // Stored as "off" flags, this one and LinksSocialOff are inverted here, and flip() negates
        // the raw flag.
        case Switch::HelpingHand: return !stored::HelpingHandOff.get();
        case Switch::LittleDriver: return stored::LittleDriver.get();
        case Switch::LinksSocial: return !stored::LinksSocialOff.get();
    }
    return false;
}

bool ParentsCorner::init() {
    if (!Layer::init()) return false;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const LayoutFactors f = layoutFactors(visible);

    auto* dim = eng::Sprite::create("black_screen.png");
    dim->setPosition(visible.width / 2, visible.height / 2);
    dim->setScale(f.scaleX, f.scaleY);
    dim->setOpacity(kDimOpacity);
    addChild(dim);

    board_ = eng::Sprite::create("corner_panel.png");
    board_->setPosition(GrownUpsGate::kCentreX * f.scaleX, GrownUpsGate::kCentreY * f.scaleY);
    board_->setScale(f.scaleMin);
    addChild(board_);

    std::vector<eng::MenuItem*> items;
    for (int i = 0; i < kSwitchCount; ++i) {
        auto* label = eng::Label::createWithTTF(kRows[i].label, MenuScreen::kFont, kLabelSize);
        label->setAnchorPoint(eng::Vec2(0, 0.5f));
        label->setPosition(kLabelX, kRows[i].y + kLabelRise);
        label->setTextColor(eng::Color4B{40, 52, 66, 255});
        board_->addChild(label);
        auto* detail = eng::Label::createWithTTF(kRows[i].detail, MenuScreen::kFont, kDetailSize);
        detail->setAnchorPoint(eng::Vec2(0, 0.5f));
        detail->setPosition(kLabelX, kRows[i].y - kDetailDrop);
        detail->setTextColor(eng::Color4B{86, 112, 138, 255});
        board_->addChild(detail);
        const auto which = Switch(i);
        switches_[i] = eng::MenuItemImage::create("switch_off.png", "switch_off.png",
                                                  [this, which](eng::MenuItem*) { flip(which); });
        switches_[i]->setPosition(kSwitchX, kRows[i].y);
        items.push_back(switches_[i]);
        // Needs switches_[i] already filled, since showSwitch() writes to that button.
        showSwitch(which);
    }
    close_ = eng::MenuItemImage::create("gate_close.png", "gate_close_on.png", [this](eng::MenuItem*) { close(); });
    close_->setPosition(kCloseX, kCloseY);
    close_->setScale(kCloseScale);
    items.push_back(close_);
    auto* menu = eng::Menu::createWithArray(items);
    // With the menu at the board's origin, buttons and labels share the same coordinates.
    menu->setPosition(0, 0);
    board_->addChild(menu);

    // A gate over the corner hears the key first and stops it; a key that reaches here is the corner's own.
    holdInputOverScreen(this, [this] { close(); });
    return true;
}

void ParentsCorner::onEnter() {
    eng::Layer::onEnter();
    gShown = this;
}

void ParentsCorner::onExit() {
    // Another corner may have entered meanwhile; its pointer must survive this one's exit.
    if (gShown == this) gShown = nullptr;
    eng::Layer::onExit();
}

void ParentsCorner::showSwitch(Switch which) {
    const char* picture = isOn(which) ? "switch_on.png" : "switch_off.png";
    auto* button = switches_[int(which)];
    button->setNormalImage(picture);
    button->setSelectedImage(picture);
}

void ParentsCorner::flip(Switch which) {
    if (done_) return;
    eng::AudioEngine::getInstance()->playEffect(MenuScreen::kClickSound);
    switch (which) {
        case Switch::Sound: soundswitch::flip(); break;
        case Switch::HelpingHand: stored::HelpingHandOff.set(!stored::HelpingHandOff.get()); break;
        case Switch::LittleDriver: stored::LittleDriver.set(!stored::LittleDriver.get()); break;
        case Switch::LinksSocial: stored::LinksSocialOff.set(!stored::LinksSocialOff.get()); break;
    }
    showSwitch(which);
    // Runs last, so the host reads the new setting.
    if (changed_) changed_();
}

void ParentsCorner::close() {
    if (done_) return;
    done_ = true;
    eng::AudioEngine::getInstance()->playEffect(MenuScreen::kClickSound);
    // Moved to a local so the callback outlives the corner if removal destroys it; no member may
    // be touched after removeFromParent().
    auto closed = std::move(closed_);
    if (gShown == this) gShown = nullptr;
    removeFromParent();
    if (closed) closed();
}
