#include "menus/ChooseLevel.h"

#include <iterator>
#include <string>

#include "core/GameState.h"
#include "core/Navigation.h"
#include "core/ScreenScene.h"
#include "core/Stars.h"

namespace {
// Design points of the tiles of levels 1 to 9; each number shares its tile's place.
struct TilePlace {
    float x, y;
};
constexpr TilePlace kPlaces[] = {
    {382, 460}, {512, 460}, {642, 460}, {382, 350}, {512, 350}, {642, 350}, {382, 242}, {512, 242}, {642, 242},
};
static_assert(std::size(kPlaces) == ChooseLevel::kLevelCount, "one place per level");

// Tile pictures by ChooseLevel::Tile.
constexpr const char* kTilePictures[] = {"level_locked.png", "level_unlocked.png", "level_passed.png"};
static_assert(std::size(kTilePictures) == 3, "one picture per tile state");

// A passed tile's best stars, along its foot in the tile picture's own points: earned ones gold,
// the ones still to earn hollow.
constexpr float kTileStarXs[] = {26, 55, 84};
static_assert(std::size(kTileStarXs) == kMaxStars, "one place per star");
constexpr float kTileStarY = 12, kTileMiddleStarY = 15;
constexpr float kTileStarScale = 0.46f;

constexpr float kStageX = 512, kStageY = 356;
constexpr float kNumberSize = 34;

// The note, in the stage panel's own points, and its pop: grow, dip, settle.
constexpr float kNoteX = 665, kNoteY = 196;
constexpr float kNoteGrow = 0.4f, kNoteDip = 0.3f, kNoteDipScale = 0.93f;

void backToCar() { nav::go(nav::Screen::ChooseCar, nav::Arrival::Back); }

constexpr MenuScreenTraits kTraits = {
    .background = MenuScreen::kSelectBackground,
    .coinCounter = true,
    .title = "levelscreen.png", .titleX = 535, .titleY = 662,
    .loadingOverlay = true, .loadingOverlayZ = 150,
    .showsBanner = true,
    .interstitialDelay = 2.0f,
    .moreGamesPulses = true,
    .dimBlocksPanel = true,
    .home = &backToCar,
    .backKey = &backToCar,
    .alerts = AlertSet::Level};
}  // namespace

ChooseLevel::ChooseLevel() : MenuScreen(Kind::LevelSelection, kTraits) {}

ChooseLevel::Tile ChooseLevel::tileOf(int theme, int level) {
    if (stored::levelCompleted(theme, level).get()) return Tile::Passed;
    return isLevelOpen(theme, level) ? Tile::Open : Tile::Locked;
}

const char* ChooseLevel::tilePicture(Tile tile) { return kTilePictures[static_cast<int>(tile)]; }

eng::Scene* ChooseLevel::createScene() { return makeScreenScene<ChooseLevel>("ChooseLevel"); }
ChooseLevel* ChooseLevel::create() { return eng::createAndInit<ChooseLevel>(); }

void ChooseLevel::afterClouds() {
    stagePanel_ = eng::Sprite::create("stage_panel.png");
    stagePanel_->setPosition(design(kStageX, kStageY));
    stagePanel_->setScale(scaleMin);
    addChild(stagePanel_);
    addNote();
}

void ChooseLevel::addNote() {
    const int shown = stored::isFirstTimeNote2.get();
    if (shown > kNoteLimit) return;
    stored::isFirstTimeNote2.set(shown + 1);
    note_ = eng::Sprite::create("level_alert.png");
    note_->setPosition(besideByLayout(stagePanel_, kNoteX, kNoteY));
    note_->setScale(0);
    stagePanel_->addChild(note_);
    // The sound goes with the pop-up: at set-up the loading overlay still hides the screen.
    note_->runAction(eng::Sequence::create(
        eng::DelayTime::create(kNoteDelay),
        eng::CallFunc::create([] { eng::AudioEngine::getInstance()->playEffect(kNoteSound, false, 1.0f, 0.0f, 1.0f); }),
        eng::ScaleTo::create(kNoteGrow, 1.0f), eng::ScaleTo::create(kNoteDip, kNoteDipScale),
        eng::ScaleTo::create(kNoteDip, 1.0f)));
}

void ChooseLevel::afterTouchListener() { loadVehicle(); }

void ChooseLevel::loadVehicle() {
    for (int level = 1; level <= kLevelCount; ++level) {
        auto* tile = eng::Sprite::create(tilePicture(tileOf(selectedTheme, level)));
        tile->setPosition(design(kPlaces[level - 1].x, kPlaces[level - 1].y));
        tile->setScale(scaleMin);
        // A gamepad walks the levels a child can play; a locked one would only say so.
        tile->setFocusable(tileOf(selectedTheme, level) != Tile::Locked);
        addChild(tile);
        tiles_[level - 1] = tile;
        if (stored::levelCompleted(selectedTheme, level).get()) addTileStars(tile, bestStars(selectedTheme, level));
    }
    // Added after every tile so the numbers lie on top.
    for (int level = 1; level <= kLevelCount; ++level) {
        auto* label = eng::Label::createWithTTF(std::to_string(level), kFont, kNumberSize * scaleX);
        label->setTextColor(eng::Color4B::BLACK);
        label->setPosition(tiles_[level - 1]->getPosition());
        addChild(label);
        labels_[level - 1] = label;
    }
}

void ChooseLevel::addTileStars(eng::Sprite* tile, int stars) {
    for (int i = 0; i < kMaxStars; ++i) {
        auto* star = eng::Sprite::create(i < stars ? "star_full.png" : "star_empty.png");
        star->setPosition(kTileStarXs[i], i == 1 ? kTileMiddleStarY : kTileStarY);
        star->setScale(kTileStarScale);
        tile->addChild(star);
    }
}

void ChooseLevel::addMenuItem() {
    addPanel();
    addAlerts();
}

bool ChooseLevel::afterSetUp() {
    endFlagStaus = false;
    return true;
}

void ChooseLevel::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event*) {
    if (touches.empty() || alerts_.isDimShown()) return;
    const eng::Vec2 at = convertToNodeSpace(touches.front()->getLocation());
    for (int level = 1; level <= kLevelCount; ++level) {
        if (!tiles_[level - 1]->getBoundingBox().containsPoint(at)) continue;
        click();
        // Decided from the store at the touch, by the rule the pictures were drawn with.
        if (tileOf(selectedTheme, level) == Tile::Locked)
            alertShow(1);
        else
            startLevel(level);
        return;
    }
}

void ChooseLevel::startLevel(int level) {
    // A jump lock left by a race quit mid-jump must not carry into the new race.
    _touchOnGrass = JumpLock::Open;
    LevelNumber = level;
    // Input stays off while the screen slides away, so no second race or back move starts.
    TouchStatus(false);
    nav::go(nav::Screen::Race);
}
