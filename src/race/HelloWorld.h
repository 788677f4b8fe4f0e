#pragma once
// The race scene's layer. It owns the physics world, its contact listener, the car and the chase
// camera for the life of the race, and runs the race: set-up, the frame loop, coin pickup, the
// animal's calls and level completion.

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"

class Backdrop;
class Car;
class CarCamera;
class Controls;
class Display;
class HelpingHand;
class MyContactListener;
class TerrainLayer;

class HelloWorld : public eng::Layer {
public:
    /// Coins a pickup adds to the race's count and to the stored balance.
    static constexpr int kCoinValue = 6;
    /// Seconds between two clearings of the obstacle gate.
    static constexpr float kObstacleGateSeconds = 16.0f;
    /// Seconds the animal's call stays silent after an obstacle hit played it.
    static constexpr float kAnimalSoundLockSeconds = 1.5f;
    /// Races during which the forward pedal pulses until pressed.
    static constexpr int kPedalHintRaces = 3;
    /// Seconds from reaching the flag to the level-complete panel.
    static constexpr float kPanelDelaySeconds = 0.4f;
    /// Seconds a picked coin takes to fly to the HUD's counter.
    static constexpr float kCoinFlightSeconds = 0.6f;

    /// A new scene named "HelloWorld" holding a new race layer.
    static eng::Scene* createScene();
    /// A set-up race layer handed to the release pool, or null when the base layer failed.
    static HelloWorld* create();
    /// Reads the visible size; builds nothing yet.
    HelloWorld();
    /// Destroys the camera, the car, then the world (and with it every body) and the listener.
    ~HelloWorld() override;
    /// Builds the race in order; false only when the base layer fails.
    bool init() override;

    /// The race frame loop (scheduled per frame until the flag is reached); `dt` in seconds.
    void update(float dt) override;
    /// The backdrop's motion step for `moveState` and the chassis' horizontal velocity.
    void manageBGStuff();
    /// Counts a picked-up coin: race count and stored balance +6, HUD refreshed.
    void collectMoney(eng::Sprite* coin);
    /// Plays the animal's call unless the animal-sound lock is set.
    void animalSound();
    /// Clears the animal-sound lock (1.5 s after an obstacle hit played the call).
    void obstacleCollisionAnimalSound();
    /// Stores the level as completed (again, when the flag already did) and shows the level-complete panel.
    void alertOnCompleteLevel();
    /// Panel's home button: level selection.
    void onHome();
    /// Panel's restart button: the same level again.
    void onRestart();
    /// Panel's next button: the next level, or level selection after level 9.
    void onNextLevel();

    // --- read-only views (the probe, tests, benchmarks); all owned by the race ---
    /// The race's world; lives exactly as long as this layer.
    b2World* getWorld() const { return world.get(); }
    MyContactListener* getContactListener() const { return contactListener.get(); }
    Car* getCar() const { return car.get(); }
    CarCamera* getCamera() const { return camera.get(); }
    TerrainLayer* getCourse() const { return course; }
    eng::Layer* getGameLayer() const { return gameLayer; }
    Controls* getControls() const { return controls; }
    Display* getDisplay() const { return display; }
    Backdrop* getBackdrop() const { return backdrop.get(); }
    /// The helping hand, or null when a parent switched it off.
    HelpingHand* getHelpingHand() const { return helpingHand.get(); }
    /// The coins of the course, in placement order (picked ones stay, tagged −1).
    const std::vector<eng::Sprite*>& getCoins() const { return coinList; }
    /// The obstacle sprites placed so far, in creation order.
    const std::vector<eng::Sprite*>& getObstacles() const { return obstacleList; }
    /// Coins gained in this race, 6 a coin.
    int getRaceCoins() const { return raceCoins; }
    /// True once a pickup placed obstacles in the current 16 s period.
    bool isObstacleGateSet() const { return obstacleGate; }
    /// Wall time of the last frame's world step, microseconds (benchmarks set the race's own
    /// frame against the physics it contains).
    double getLastStepMicros() const { return lastStepMicros; }
    /// Some obstacle still stands ahead of the back of the car's box.
    bool obstaclesAhead(const eng::Rect& carBox) const;
    /// True while the animal's call must not play.
    bool isAnimalSoundLocked() const { return animalSoundLock; }
    /// The level-complete panel once shown, else null.
    eng::Sprite* getCompletePanel() const { return completePanel; }
    /// Coins the course lays out up to its flag (the share the stars are counted against).
    int getLevelCoins() const { return levelCoins; }
    /// Of those, the ones picked so far.
    int getLevelCoinsPicked() const;
    /// Stars this finish earned (1..3), 0 before the flag.
    int getStarsEarned() const { return starsEarned; }
    /// The panel's stars, left to right, once it is shown (earned ones show "star_full.png").
    const std::vector<eng::Sprite*>& getPanelStars() const { return panelStars; }
    /// Picked coins still flying to the counter (children of the race layer).
    const std::vector<eng::Sprite*>& getCoinFlights() const { return coinFlights; }
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    float getScaleMean() const { return scaleMean; }
    float getScaleMin() const { return scaleMin; }

private:
    /// Once the car meets the flag: stores the level as completed at once (so no way out of the
    /// finished race loses it), stops the race and shows the panel a moment later.
    void finishTest();
    void pickUpCoins();
    void hitObstacles();
    void checkStartWall();
    void bodiesToSprites();
    void onBackKey();
    void leavePanel();
    void flyToCounter(eng::Sprite* coin);
    void spinCoins();
    void landObstacles();
    void startParty();
    void showPanelStars();

    eng::Size visibleSize;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    float scaleMean = 0.0f;
    float scaleMin = 0.0f;
    // Declared before the world so that it is destroyed after it.
    std::unique_ptr<MyContactListener> contactListener;
    std::unique_ptr<b2World> world;
    double lastStepMicros = 0;
    std::unique_ptr<Car> car;
    std::unique_ptr<CarCamera> camera;
    std::unique_ptr<Backdrop> backdrop;
    std::unique_ptr<HelpingHand> helpingHand;
    eng::Layer* gameLayer = nullptr;
    TerrainLayer* course = nullptr;
    Controls* controls = nullptr;
    Display* display = nullptr;
    std::vector<eng::Sprite*> coinList;
    std::vector<eng::Sprite*> obstacleList;
    int raceCoins = 0;
    bool obstacleGate = false;
    bool animalSoundLock = false;
    eng::Sprite* darkCover = nullptr;
    eng::Sprite* completePanel = nullptr;
    int levelCoins = 0;
    int starsEarned = 0;
    std::vector<eng::Sprite*> panelStars;
    std::vector<eng::Sprite*> coinFlights;
    /// Obstacles (by index into the list) whose first touch of the ground was heard.
    std::vector<bool> obstacleLanded;
    std::vector<eng::Texture2D*> coinFrames;
    int frameCount = 0;
};
