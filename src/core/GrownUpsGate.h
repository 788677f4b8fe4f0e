#pragma once
// The grown-ups' gate: what stands between a child's tap and anything that leaves the game (the
// maker's page of apps, Login, Share, Invite) or changes how it plays (the parents' corner). A
// board over the screen says "Ask a grown-up" and asks for a four-digit number written in words,
// typed on a pad of large number keys: a grown-up reads it at once, a child who cannot read
// cannot. Each opening asks a new number. The fourth digit decides: the right number lets the
// grown-up through, a wrong one closes the board, and so does the back key or the close key.
//
// Against a child tapping keys at random (one chance in 10,000 per board) the keys wake a moment
// after the board opens, dimmed until then: one second at first, twice as long after each wrong
// number in a row (up to 30 s), back to one second after a right number or five quiet minutes.
// A grown-up spends that second reading; a child hammering the keys gets a few boards a minute.
// A longer wait says so on the board, so a grown-up after such a child knows to wait.
//
// While the board is up it takes every touch and the back key; the screen under it hears
// nothing. Main thread only.

#include <functional>
#include <string>

#include "engine/Engine.h"

/// Makes `owner` (a board over its screen) take every touch and hear a key release before the
/// screen under it, which hears neither; a key release runs `onKey`. The listeners go with `owner`.
void holdInputOverScreen(eng::Node* owner, std::function<void()> onKey);

class GrownUpsGate : public eng::Layer {
public:
    /// Z-order of the board over its screen (above alerts, dialogs and the parents' corner).
    static constexpr int kZOrder = 600;
    /// Digits of the number asked for.
    static constexpr int kDigits = 4;
    /// Seconds before the keys wake on a board after no wrong number, and the longest wait.
    static constexpr float kFirstWake = 1.0f;
    static constexpr float kLongestWake = 30.0f;
    /// Game seconds without a wrong number after which the wait is back to kFirstWake.
    static constexpr double kForgetSeconds = 300.0;
    /// Design points of the board's centre.
    static constexpr float kCentreX = 512, kCentreY = 384;

    /// Opens a board over `host` (its child at kZOrder, laid out on the whole visible screen).
    /// `closed` runs when the board goes, however it goes; then `passed` runs if a grown-up
    /// answered. Null (and nothing happens) when a board is already up over `host`.
    static GrownUpsGate* open(eng::Node* host, std::function<void()> passed, std::function<void()> closed = {});
    /// The board on screen, or null.
    static GrownUpsGate* shown();
    /// Grown-up answers since the process started (every one let something through).
    static int passes();
    /// Forgets the wrong numbers in a row (a new game in the same process).
    static void resetWaits();
    /// `number` (0..9999) in English words: 4012 is "four thousand and twelve".
    static std::string inWords(int number);

    /// A key of the pad: digit 0..9.
    void press(int digit);
    /// The erase key: rubs out the last digit typed.
    void erase();
    /// The close key and the back key: the board goes, nobody passes.
    void close();

    /// The number asked for and the words shown.
    int answer() const { return answer_; }
    const std::string& question() const { return question_; }
    /// Digits typed so far.
    const std::string& typed() const { return typed_; }
    /// True once the number keys take presses.
    bool keysAwake() const { return awake_; }
    /// Seconds this board's keys sleep after it opened.
    float wakeSeconds() const { return wake_; }
    /// The pad key for `digit` 0..9, the erase and close keys (children of the board's menu).
    eng::MenuItemImage* key(int digit) const { return digit >= 0 && digit <= 9 ? keys_[digit] : nullptr; }
    eng::MenuItemImage* eraseKey() const { return erase_; }
    eng::MenuItemImage* closeKey() const { return close_; }
    /// The board picture (its children are laid out in its own points).
    eng::Sprite* board() const { return board_; }
    /// The label with the words.
    eng::Label* questionLabel() const { return questionLabel_; }

    bool init() override;
    void onEnter() override;
    void onExit() override;

private:
    void wake();
    void finish(bool grownUp);
    void showTyped();
    void showWait(float dt);

    std::function<void()> passed_;
    std::function<void()> closed_;
    int answer_ = 0;
    std::string question_;
    std::string typed_;
    bool awake_ = false;
    bool done_ = false;
    float wake_ = kFirstWake;
    float slept_ = 0;
    eng::Sprite* board_ = nullptr;
    eng::Label* questionLabel_ = nullptr;
    eng::Label* waitLabel_ = nullptr;
    eng::Label* slots_[kDigits] = {};
    eng::MenuItemImage* keys_[10] = {};
    eng::MenuItemImage* erase_ = nullptr;
    eng::MenuItemImage* close_ = nullptr;
};
