#pragma once
// The only place that knows every screen: registers each screen's builder and forward entrance
// with Navigation, and keeps the named moves the application, the runner and the tests start
// from. Screens themselves move through nav::go by id.

namespace eng {
class Scene;
}

class ScreenManager {
public:
    /// Registers every screen with Navigation (idempotent; also done before main).
    static void registerScreens();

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
