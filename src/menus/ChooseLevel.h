#pragma once
// Level selection: the nine levels of the chosen theme as a 3 x 3 grid of numbered tiles on the
// stage panel, each locked, open or passed. An open or passed tile starts its race; a locked one
// shows the level-locked alert. On the first 101 visits a hint note pops up on the panel with its
// sound. The screen opens under the loading overlay; back goes to car selection.

#include <vector>

#include "menus/MenuScreen.h"

class ChooseLevel : public MenuScreen {
public:
    /// Levels of a theme, numbered 1 to kLevelCount.
    static constexpr int kLevelCount = 9;
    /// The hint note shows while "isFirstTimeNote2" is at most this (then it is raised by 1).
    static constexpr int kNoteLimit = 100;
    /// Sound of the hint note, played as it pops up.
    static constexpr const char* kNoteSound = "popup_text.mp3";
    /// Seconds from set-up until the hint note starts to grow (the loading overlay's time).
    static constexpr float kNoteDelay = 4.0f;

    /// What a tile shows.
    enum class Tile { Locked, Open, Passed };
    /// Level `level` of `theme` from the store: passed once completed, else open when level 1 or
    /// its predecessor is completed, else locked.
    static Tile tileOf(int theme, int level);
    /// The tile picture of `tile`.
    static const char* tilePicture(Tile tile);

    /// A new scene named "ChooseLevel" holding a new ChooseLevel layer.
    static eng::Scene* createScene();
    /// A set-up layer, or null when the base layer failed.
    static ChooseLevel* create();
    ChooseLevel();

    /// The panel, then the dim overlay and alerts.
    void addMenuItem() override;
    /// First touch only, ignored while the dim overlay is up: a tile under it clicks, then starts
    /// the race of an open or passed level (`LevelNumber`, jump lock cleared) or plays alert 1.
    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;

    /// The stage panel the grid lies on.
    eng::Sprite* stagePanel() const { return stagePanel_; }
    /// The tile of level 1 to 9, or null.
    eng::Sprite* tile(int level) const { return valid(level) ? tiles_[level - 1] : nullptr; }
    /// The number label of level 1 to 9, or null.
    eng::Label* levelLabel(int level) const { return valid(level) ? labels_[level - 1] : nullptr; }
    /// The hint note (a child of the stage panel), or null when this visit does not show it.
    eng::Sprite* note() const { return note_; }

protected:
    /// The stage panel and the hint note.
    void afterClouds() override;
    /// loadVehicle().
    void afterTouchListener() override;
    /// Clears the finish-flag state a race left.
    bool afterSetUp() override;

private:
    static bool valid(int level) { return level >= 1 && level <= kLevelCount; }
    /// The tiles from the store and their numbers over them.
    void loadVehicle();
    /// Counts the visit and pops the note up after the loading overlay, while under the limit.
    void addNote();
    /// Clears the jump lock, sets `LevelNumber` and leaves for the race.
    void startLevel(int level);

    eng::Sprite* stagePanel_ = nullptr;
    eng::Sprite* note_ = nullptr;
    void addTileStars(eng::Sprite* tile, int stars);
    eng::Sprite* tiles_[kLevelCount] = {};
    eng::Label* labels_[kLevelCount] = {};
};
