#pragma once
// Moves between the game's full-screen screens by id. A screen asks for another by its id and
// never includes it; the application registers, once, how each screen is built and how it
// enters going forward. Every move builds the target afresh and replaces the running scene.

namespace eng {
class Scene;
}

namespace nav {

/// Every full-screen screen of the game.
enum class Screen { Splash, ChooseTheme, ChooseCar, ChooseLevel, Race };
inline constexpr int kScreenCount = 5;

/// How the target arrives.
enum class Arrival {
    /// The screen's own forward entrance (its registered slide and purge); shown at once when no
    /// scene runs yet.
    Forward,
    /// Purges unused textures, then replaces the running scene at once (or starts the engine).
    Plain,
    /// A screen's own step back: slides in from the top in 0.5 s, no purge.
    Back,
};

/// The side a forward entrance slides in from.
enum class From { Right, Bottom };

/// How one screen is built and enters going forward.
struct ScreenEntry {
    /// Builds the screen's scene (null: nothing is shown).
    eng::Scene* (*build)() = nullptr;
    From from = From::Bottom;
    /// Unused textures are purged before the forward slide.
    bool purgeFirst = true;
};

/// Registers (or replaces) the entry of `screen`.
void registerScreen(Screen screen, ScreenEntry entry);

/// Whether `screen` has an entry.
bool isRegistered(Screen screen);

/// Builds `screen` and shows it as `arrival` says. An unregistered screen logs an error and
/// leaves the running scene in place.
void go(Screen screen, Arrival arrival = Arrival::Forward);

/// Shows an already built `scene` as a Plain arrival (null: nothing happens).
void show(eng::Scene* scene);
/// Shows an already built `scene` as a Back arrival (null: nothing happens).
void showBack(eng::Scene* scene);

}  // namespace nav
