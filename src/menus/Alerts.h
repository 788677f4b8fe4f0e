#pragma once
// The unlock and notice alerts of the selection screens: a dim overlay and two alert pictures
// that pop up in the middle of the screen, stay a second, shrink away and hide by themselves.
// Which index shows which picture, with or without the overlay, coins and sound, is one table.

#include <functional>

#include "engine/Engine.h"

/// Which set of alert sprites a screen owns.
enum class AlertSet {
    None,   ///< no alerts (main menu)
    Shop,   ///< theme and car selection: 1 not enough coins, 2 purchase made, 3 share reward
    Level,  ///< level selection: 1 level locked, 2 share reward
};

/// The dim overlay and alert sprites of one screen; plain pointers into the screen's scene graph.
class Alerts {
public:
    /// Input gate of the owning screen: false while an alert holds input off, true when it lets go.
    using InputGate = std::function<void(bool enable)>;

    /// Z-order of the overlay and the alert sprites on the screen (over the panel menu at 11).
    static constexpr int kZOrder = 100;
    /// Seconds an alert (and its overlay) stays up.
    static constexpr float kSeconds = 2.4f;

    /// Adds the overlay (hidden, opacity 200) and the set's two alert sprites (scale 0) to `screen`
    /// at design point (512, 384); `scaleX`/`scaleY` size the overlay, `scaleMean` the alerts' full size.
    void build(eng::Node* screen, AlertSet set, float scaleX, float scaleY, float scaleMean, InputGate gate);

    /// Plays alert `index` of the set: coins first, picture, sound, overlay, then the 2.4 s pop with
    /// input held off. False (and nothing happens) when the set has no such index.
    bool show(int index);

    /// The set built (None before `build`).
    AlertSet set() const { return set_; }
    /// The dim overlay, or null when the screen has no alerts.
    eng::Sprite* dimOverlay() const { return dim_; }
    /// True while the dim overlay is shown.
    bool isDimShown() const { return dim_ && dim_->isVisible(); }
    /// Alert sprite 0 (Shop: A, Level: L) or 1 (Shop: U, Level: N); null when not built.
    eng::Sprite* sprite(int slot) const { return slot == 0 || slot == 1 ? sprites_[slot] : nullptr; }
    /// Number of alert sprites whose pop sequence is running.
    int popping() const { return int(popping_[0]) + int(popping_[1]); }

private:
    void pop(int slot);
    AlertSet set_ = AlertSet::None;
    float scaleMean_ = 1.0f;
    eng::Sprite* dim_ = nullptr;
    eng::Sprite* sprites_[2] = {nullptr, nullptr};
    bool popping_[2] = {false, false};
    InputGate gate_;
};
