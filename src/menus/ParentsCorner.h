#pragma once
// The parents' corner: a board over the main menu, reached through the grown-ups' gate, with
// four switches stored like every other setting: sound, the helping hand, little driver, and
// links and social (off hides the more-games, Login, Share and Invite buttons everywhere). The
// close key or the back key puts it away. Main thread only.

#include <functional>

#include "engine/Engine.h"

class ParentsCorner : public eng::Layer {
public:
    /// The switches, top to bottom.
    enum class Switch { Sound, HelpingHand, LittleDriver, LinksSocial };
    static constexpr int kSwitchCount = 4;
    /// Z-order over the main menu (under the gate, over the exit dialog).
    static constexpr int kZOrder = 500;

    /// Opens the corner over `host`; `changed` runs after a switch flipped (the host shows the
    /// change at once), `closed` when the corner goes. Null when one is already up over `host`.
    static ParentsCorner* open(eng::Node* host, std::function<void()> changed, std::function<void()> closed);
    /// The corner on screen, or null.
    static ParentsCorner* shown();

    /// Whether a switch shows on, read from the store.
    static bool isOn(Switch which);
    /// Flips a switch, stores it and applies it (sound: music and effects at once).
    void flip(Switch which);
    /// The close key and the back key.
    void close();

    /// The switch button of a row (its picture "switch_on.png" or "switch_off.png").
    eng::MenuItemImage* switchButton(Switch which) const { return switches_[int(which)]; }
    eng::MenuItemImage* closeKey() const { return close_; }
    eng::Sprite* board() const { return board_; }

    bool init() override;
    void onEnter() override;
    void onExit() override;

private:
    void showSwitch(Switch which);
    std::function<void()> changed_;
    std::function<void()> closed_;
    bool done_ = false;
    eng::Sprite* board_ = nullptr;
    eng::MenuItemImage* switches_[kSwitchCount] = {};
    eng::MenuItemImage* close_ = nullptr;
};
