#pragma once
// Moves the game from one full-screen scene to the next. Every move builds the target scene
// afresh and replaces the running one; none pushes.

namespace eng {
class Scene;
}

class ScreenManager {
public:
    /// Main menu; slides in from the right (purging unused textures first) when a scene runs.
    static void onSplash();
    /// Main menu by a plain replacement; purges after building it.
    static void onSplashSimple();
    /// Theme selection; slides in from the bottom, without a purge.
    static void onChooseTheme();
    /// Car selection; slides in from the bottom after a purge.
    static void onChooseCar();
    /// Level selection; slides in from the bottom after a purge.
    static void onLevelSelect();
    /// A fresh race; clears `endFlagStaus` first, then slides in from the bottom after a purge.
    static void onRace();
    /// Purges unused textures, then shows `scene` at once (replacing, or starting the engine).
    static void goToScene(eng::Scene* scene);
    /// A screen's own step back: slides `scene` in from the top in 0.5 s, no purge.
    static void backTo(eng::Scene* scene);

    ScreenManager() = delete;
};
