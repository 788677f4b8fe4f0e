#pragma once
// What the monkey knows of the game's screens: the scene names the runner's state line reports,
// the design points (1024 x 768, y up) of each screen's buttons, where the back key leads, and
// the type of every key the game stores. Kept in step with src/menus, src/vehicles and src/race.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace monkey {

/// A button a finger can land on: its design point and how often the monkey aims at it.
struct Button {
    const char* name;
    float x, y;
    float weight;
};

/// The scene names a state line may report ("transition" while two screens slide).
inline constexpr std::string_view kSplash = "Splash";
inline constexpr std::string_view kChooseTheme = "ChooseTheme";
inline constexpr std::string_view kChooseCar = "ChooseCar";
inline constexpr std::string_view kChooseLevel = "ChooseLevel";
inline constexpr std::string_view kRace = "HelloWorld";
inline constexpr std::string_view kTransition = "transition";
/// Boards that lie over a screen without changing its scene: the grown-ups' gate and the
/// parents' corner. Their buttons are looked up under these names.
inline constexpr std::string_view kGate = "gate";
inline constexpr std::string_view kCorner = "corner";

/// True for every scene name the game can show.
bool isKnownScene(std::string_view scene);
/// The buttons of a scene (empty for a transition or an unknown name).
const std::vector<Button>& buttonsOf(std::string_view scene);
/// Where the back key leads from a screen after a quiet spell; nothing for the main menu
/// (it opens the exit dialog) and for names that are no screen.
std::optional<std::string_view> backTarget(std::string_view scene);

/// Design point of the gate's key for `digit` 0..9.
Button gateKey(int digit);
/// The number the gate's words ask for ("four thousand and twelve" is 4012); nothing when the
/// words are not a number.
std::optional<int> numberInWords(const std::string& words);

/// The exit dialog's "not now" button on the main menu, which closes it and resumes the game.
inline constexpr Button kNotNow{"not-now", 597, 314, 1};
/// The race's forward pedal, held to drive.
inline constexpr Button kForwardPedal{"forward", 914, 110, 1};
/// The race's jump button.
inline constexpr Button kJump{"jump", 110, 250, 1};
/// The race HUD's back button.
inline constexpr Button kRaceBack{"hud-back", 85, 650, 0.3f};

/// Points per metre of the race world (the state line gives the car in metres, the flag in points).
inline constexpr float kPointsPerMetre = 32.0f;
/// Ranges of the race command and of the store's themes, cars and levels.
inline constexpr int kThemes = 8, kCars = 8, kLevels = 9;

/// The type a stored key has, when the game defines it.
enum class KeyType { Bool, Int };
/// Type of one of the game's stored keys; nothing for a key the game never stores.
std::optional<KeyType> gameKeyType(const std::string& key);
/// Name of the completion key of a level ("THEME%d_Level%d").
std::string levelKey(int theme, int level);

}  // namespace monkey
