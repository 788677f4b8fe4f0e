/*
 * Puts a modal number puzzle over a host node and reports the outcome through two callbacks.
 * open() creates the board, init() draws the number and works out how long the keys sleep, and a
 * timer then wakes them. Presses gather in typed_; the fourth digit settles the answer, and
 * finish() takes the board away before running the callbacks. The run of wrong answers and the
 * time of the last one are file-level variables, so they outlast each board and lengthen the next
 * one's wait.
 */
#include "core/GrownUpsGate.h"

#include <algorithm>
#include <cmath>

#include "core/Layout.h"

namespace {
constexpr const char* kFont = "fonts/consolab.ttf";
constexpr const char* kClickSound = "24_sound_level_unlocked.mp3";
constexpr const char* kName = "grownUpsGate";
constexpr std::uint8_t kDimOpacity = 170;

// Board points (from its bottom-left corner) where the pictures leave room for them.
constexpr float kWordsX = 250, kWordsY = 289, kWordsWidth = 400, kWordsSize = 30;
constexpr float kSlotsX = 250, kSlotsY = 130, kSlotStep = 96, kSlotDigitSize = 52;
constexpr float kPadX[3] = {535, 655, 775};
constexpr float kPadY[4] = {480, 362, 244, 126};
constexpr float kKeyDigitSize = 56;
// Under the slots, while the keys sleep longer than at first: how long they still sleep.
constexpr float kWaitX = 250, kWaitY = 54, kWaitSize = 20, kWaitTick = 0.25f;

// Does not own the board: set in onEnter(), cleared in finish() or onExit().
GrownUpsGate* gShown = nullptr;
int gPasses = 0;
int gWrongInARow = 0;
// Negative means there is no wrong number to forget; init() checks that before comparing times.
double gLastWrongAt = -1.0;

double now() { return eng::Director::getInstance()->getTotalTime(); }

void click() { eng::AudioEngine::getInstance()->playEffect(kClickSound); }

const char* const kOnes[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                             "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen",
                             "seventeen", "eighteen", "nineteen"};
// The two empty entries let n / 10 index directly; belowHundred() answers numbers under 20 from
// kOnes and never reads them.
const char* const kTens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

// Expects 0..99: 42 joins kTens[4] and kOnes[2] into "forty-two", while 40 has no remainder and
// stays "forty".
std::string belowHundred(int n) {
    if (n < 20) return kOnes[n];
    std::string words = kTens[n / 10];
    if (n % 10) words += std::string("-") + kOnes[n % 10];
    return words;
}
}  // namespace

void holdInputOverScreen(eng::Node* owner, std::function<void()> onKey) {
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    auto* swallow = eng::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    // Scene-graph priority asks nodes drawn on top first, so the board's own menu gets a touch
    // before this listener swallows it.
    dispatcher->addEventListenerWithSceneGraphPriority(swallow, owner);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [onKey = std::move(onKey)](eng::KeyCode, eng::Event* event) {
        // Stopped before onKey() runs, since that callback may remove the owner.
        if (event) event->stopPropagation();
        onKey();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, owner);
}

std::string GrownUpsGate::inWords(int number) {
    number = std::clamp(number, 0, 9999);
    if (number < 100) return belowHundred(number);
    std::string words;
    // 4312 splits into 4, 3 and 12: "four thousand, three hundred and twelve". Parts that are zero
    // are left out, so 4000 is just "four thousand".
    const int thousands = number / 1000, hundreds = number / 100 % 10, rest = number % 100;
    if (thousands) words = std::string(kOnes[thousands]) + " thousand";
    if (hundreds) words += (words.empty() ? "" : ", ") + std::string(kOnes[hundreds]) + " hundred";
    if (rest) words += " and " + belowHundred(rest);
    return words;
}

GrownUpsGate* GrownUpsGate::open(eng::Node* host, std::function<void()> passed, std::function<void()> closed) {
    if (!host || host->getChildByName(kName)) return nullptr;
    auto* gate = eng::createAndInit<GrownUpsGate>();
    if (!gate) return nullptr;
    // The callbacks arrive after init() has run, so init() must not rely on them.
    gate->passed_ = std::move(passed);
    gate->closed_ = std::move(closed);
    gate->setName(kName);
    host->addChild(gate, kZOrder);
    return gate;
}

GrownUpsGate* GrownUpsGate::shown() { return gShown; }
int GrownUpsGate::passes() { return gPasses; }

void GrownUpsGate::resetWaits() {
    gWrongInARow = 0;
    gLastWrongAt = -1.0;
}

bool GrownUpsGate::init() {
    if (!Layer::init()) return false;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const LayoutFactors f = layoutFactors(visible);

    answer_ = eng::randomInt(1000, 9999);
    question_ = inWords(answer_);
    // Old mistakes are forgotten only here, when a board opens, so this must come before the wait
    // is computed.
    if (gLastWrongAt >= 0 && now() - gLastWrongAt >= kForgetSeconds) resetWaits();
    wake_ = kFirstWake;
    // Doubles once per wrong number in a row: 1, 2, 4, 8, 16 s, then 32, which the next line cuts
    // to 30. The loop stops at the limit, so a long run of mistakes cannot overflow the wait.
    for (int i = 0; i < gWrongInARow && wake_ < kLongestWake; ++i) wake_ *= 2;
    wake_ = std::min(wake_, kLongestWake);

    auto* dim = eng::Sprite::create("black_screen.png");
    dim->setPosition(visible.width / 2, visible.height / 2);
    dim->setScale(f.scaleX, f.scaleY);
    dim->setOpacity(kDimOpacity);
    addChild(dim);

    board_ = eng::Sprite::create("gate_panel.png");
    board_->setPosition(kCentreX * f.scaleX, kCentreY * f.scaleY);
    // The smaller factor keeps the board's shape and fits it on both axes; its children use board
    // points and scale along with it.
    board_->setScale(f.scaleMin);
    addChild(board_);

    questionLabel_ = eng::Label::createWithTTF(question_, kFont, kWordsSize, eng::Size(kWordsWidth, 0),
                                               eng::TextHAlignment::Center);
    questionLabel_->setPosition(kWordsX, kWordsY);
    questionLabel_->setTextColor(eng::Color4B{40, 52, 66, 255});
    board_->addChild(questionLabel_);

    for (int i = 0; i < kDigits; ++i) {
        // Centres the row on kSlotsX: the four slots land at x = 106, 202, 298 and 394.
        const float x = kSlotsX + (float(i) - (kDigits - 1) / 2.0f) * kSlotStep;
        auto* slot = eng::Sprite::create("gate_slot.png");
        slot->setPosition(x, kSlotsY);
        board_->addChild(slot);
        slots_[i] = eng::Label::createWithTTF("", kFont, kSlotDigitSize);
        slots_[i]->setPosition(x, kSlotsY);
        slots_[i]->setTextColor(eng::Color4B{40, 52, 66, 255});
        board_->addChild(slots_[i]);
    }

    std::vector<eng::MenuItem*> items;
    auto place = [&](eng::MenuItemImage* item, int column, int row) {
        item->setPosition(kPadX[column], kPadY[row]);
        items.push_back(item);
    };
    for (int digit = 0; digit <= 9; ++digit) {
        auto* item = eng::MenuItemImage::create("gate_key.png", "gate_key_on.png", "gate_key_off.png",
                                                [this, digit](eng::MenuItem*) { press(digit); });
        auto* label = eng::Label::createWithTTF(std::to_string(digit), kFont, kKeyDigitSize);
        label->setTextColor(eng::Color4B::WHITE);
        label->enableOutline(eng::Color4B{40, 52, 66, 255}, 2);
        const eng::Size size = item->getContentSize();
        label->setPosition(size.width / 2, size.height / 2);
        item->addChild(label, 1);
        // Matches awake_ being false; wake() changes both together.
        item->setEnabled(false);
        keys_[digit] = item;
        // Digits 1 to 9 fill three rows from the top: 7 gives column 0, row 2. Zero sits in the
        // middle of the bottom row, between close and erase.
        if (digit == 0)
            place(item, 1, 3);
        else
            place(item, (digit - 1) % 3, (digit - 1) / 3);
    }
    close_ = eng::MenuItemImage::create("gate_close.png", "gate_close_on.png", [this](eng::MenuItem*) { close(); });
    place(close_, 0, 3);
    erase_ = eng::MenuItemImage::create("gate_erase.png", "gate_erase_on.png", [this](eng::MenuItem*) { erase(); });
    place(erase_, 2, 3);
    auto* menu = eng::Menu::createWithArray(items);
    menu->setPosition(0, 0);
    board_->addChild(menu);

    // Every touch that misses the keys ends here, so nothing under the board hears it.
    holdInputOverScreen(this, [this] { close(); });

    scheduleOnce([this](float) { wake(); }, wake_, "wake");
    // waitLabel_ stays null on a board with the shortest wait, so showWait() may run only from
    // inside this branch.
    if (wake_ > kFirstWake) {
        waitLabel_ = eng::Label::createWithTTF("", kFont, kWaitSize);
        waitLabel_->setPosition(kWaitX, kWaitY);
        waitLabel_->setTextColor(eng::Color4B{86, 112, 138, 255});
        board_->addChild(waitLabel_);
        showWait(0);
        schedule([this](float dt) { showWait(dt); }, kWaitTick, "waitLabel");
    }
    return true;
}

void GrownUpsGate::onEnter() {
    eng::Layer::onEnter();
    gShown = this;
}

void GrownUpsGate::onExit() {
    // Compares first, because another board may have entered and taken the pointer since.
    if (gShown == this) gShown = nullptr;
    eng::Layer::onExit();
}

void GrownUpsGate::showWait(float dt) {
    slept_ += dt;
    // Rounds up, so a 2 s wait reads 2 until a full second has passed and never shows 0 while time
    // remains.
    const int left = int(std::ceil(wake_ - slept_));
    if (awake_ || left <= 0) {
        waitLabel_->setString("");
        unschedule("waitLabel");
        return;
    }
    waitLabel_->setString("The keys wake in " + std::to_string(left) + " s");
}

void GrownUpsGate::wake() {
    awake_ = true;
    for (auto* key : keys_) key->setEnabled(true);
}

void GrownUpsGate::press(int digit) {
    // Repeats the checks the disabled keys already make, because press() is public and can be
    // called without the menu.
    if (done_ || !awake_ || digit < 0 || digit > 9 || int(typed_.size()) >= kDigits) return;
    click();
    typed_ += char('0' + digit);
    showTyped();
    if (int(typed_.size()) < kDigits) return;
    // The answer is at least 1000, so its text has four characters and needs no padding.
    const bool right = typed_ == std::to_string(answer_);
    if (right) {
        ++gPasses;
        resetWaits();
    } else {
        // Reached only with four digits typed; closing the board early leaves the count alone.
        ++gWrongInARow;
        gLastWrongAt = now();
    }
    finish(right);
}

void GrownUpsGate::erase() {
    if (done_ || typed_.empty()) return;
    click();
    typed_.pop_back();
    showTyped();
}

void GrownUpsGate::close() {
    if (done_) return;
    click();
    finish(false);
}

void GrownUpsGate::showTyped() {
    for (int i = 0; i < kDigits; ++i)
        slots_[i]->setString(i < int(typed_.size()) ? std::string(1, typed_[std::size_t(i)]) : std::string());
}

// Both ways out, an answer and a close, end here. done_ blocks further presses, erasing and
// closing, so the callbacks run at most once.
void GrownUpsGate::finish(bool grownUp) {
    done_ = true;
    // Taken out first so a passed step that opens another board (or leaves the screen) finds none.
    auto passed = std::move(passed_);
    auto closed = std::move(closed_);
    if (gShown == this) gShown = nullptr;
    // The board may be destroyed by this call, so from here on only the local copies are used, no
    // members.
    removeFromParent();
    if (closed) closed();
    if (grownUp && passed) passed();
}
