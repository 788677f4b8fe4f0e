#pragma once
// What the four menu screens share: layout factors, the drifting clouds, the coin counter, the
// collapsible panel of six buttons, the sound switch, input gating, back button and back key,
// the more-games button, the loading overlay, the alerts and the 0.5 s wait before leaving.
// How the screens differ in these is one row (MenuScreenTraits) that each screen passes in.
//
// Set-up order (MenuScreen::init): banner, interstitial service, layout factors, background,
// clouds, afterClouds(), coin counter, touch listener, afterTouchListener(), addMenuItem(),
// SoundChecking(), title, loading overlay, scheduleMethod every 0.01 s, the interstitial request,
// key listener, afterSetUp().

#include <functional>
#include <vector>

#include "core/CoverPicture.h"
#include "engine/Engine.h"
#include "menus/Alerts.h"

/// Per-screen differences of the shared menu behaviour; each screen owns its row.
struct MenuScreenTraits {
    /// Full-screen background, covering the screen (see coverScreen).
    const char* background = nullptr;
    /// Of the background's height, how much a wide screen keeps at the top (coverPlacement).
    float backgroundKeepTop = cover::kSelection;
    /// Background on a 1136 x 640 screen (indicateDevice 5), at its own size; null: `background`.
    const char* backgroundIPhone5 = nullptr;
    /// Coin box and coin label in the top-right corner.
    bool coinCounter = false;
    /// Title picture added after SoundChecking (null: the screen adds its own).
    const char* title = nullptr;
    /// The title's design point.
    float titleX = 0, titleY = 0;
    /// Loading overlay at the end of set-up.
    bool loadingOverlay = false;
    /// The loading overlay's z-order (0: added last at the default z-order).
    int loadingOverlayZ = 0;
    /// Banner advert shown (true) or hidden (false) at set-up.
    bool showsBanner = false;
    /// Seconds after set-up of the interstitial request (0: none).
    float interstitialDelay = 0;
    /// The more-games button pulses when pressed.
    bool moreGamesPulses = false;
    /// Back button and menu button do nothing while the dim overlay is up.
    bool dimBlocksPanel = false;
    /// Back button's move (null: the screen has no back button).
    void (*home)() = nullptr;
    /// Back key's move (null: the screen handles the key itself).
    void (*backKey)() = nullptr;
    /// Alert sprites built by addAlerts().
    AlertSet alerts = AlertSet::None;
};

/// Base of the menu screens (Splash, ChooseTheme, ChooseCar, ChooseLevel). Main thread only.
class MenuScreen : public eng::Layer {
public:
    enum class Kind { MainMenu, ThemeSelection, CarSelection, LevelSelection };
    /// Background of the three selection screens.
    static constexpr const char* kSelectBackground = "select_bg.jpg";
    /// Click of every button and of the back key.
    static constexpr const char* kClickSound = "24_sound_level_unlocked.mp3";
    /// Font of every label on the menu screens.
    static constexpr const char* kFont = "fonts/consolab.ttf";
    /// Z-order of the screen's menu.
    static constexpr int kMenuZOrder = 11;
    /// Interval of scheduleMethod, seconds.
    static constexpr float kTickSeconds = 0.01f;
    /// Seconds from a choice to Next_Wait().
    static constexpr float kNextWaitSeconds = 0.5f;
    /// Seconds the loading overlay shows; input comes back `kLoadingInputDelay` later.
    static constexpr float kLoadingSeconds = 4.0f;
    static constexpr float kLoadingInputDelay = 0.3f;
    /// The loading overlay's pages, in the order they show.
    static constexpr const char* kLoadingPages[] = {"loading_page1.png", "loading_page2.png", "loading_page3.png"};
    /// Seconds the panel's back, sound and menu buttons stay locked after the menu button.
    static constexpr float kPanelLockSeconds = 0.5f;

    /// The shared set-up in the order above; false only when the base layer fails.
    bool init() override;

    /// Which screen this is (fixed at construction).
    Kind kind() const { return kind_; }
    /// This screen's row of traits.
    const MenuScreenTraits& traits() const { return *traits_; }

    // --- building (called from init) ---
    /// Builds the screen's buttons and menu (selection screens: addPanel(), own content, addAlerts()).
    virtual void addMenuItem() = 0;
    /// Applies the stored "isSound": music volume and looped music when none plays, or pause and
    /// mute; effects volume and the sound button's picture.
    void SoundChecking();

    // --- per tick ---
    /// Every 0.01 s: the coin label from the stored balance, then the clouds drift 0.5 left and
    /// wrap. Screens that add steps override and call this at their point.
    virtual void scheduleMethod(float dt);

    // --- input ---
    /// Holds input off (false) or lets go of one hold (true). The touch listener, the menu and the
    /// screen's own gated input (gateScreenInput) are on only while no hold is left.
    void TouchStatus(bool enable);
    /// True while no TouchStatus(false) is outstanding.
    bool isInputOn() const { return inputHolds_ == 0; }
    /// Any key release (the device's back key): click, then the traits' back-key move while the
    /// menu is enabled. The main menu overrides it (exit dialog).
    virtual void onKeyReleased(eng::KeyCode key, eng::Event* event);
    /// Touch call-backs of the screen's all-at-once listener; nothing by default.
    virtual void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event);
    /// As onTouchesBegan, for moved touches.
    virtual void onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event* event);
    /// As onTouchesBegan, for ended touches.
    virtual void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event);

    // --- buttons ---
    /// Menu button: slides the sound and more-games buttons out or back; back, sound and menu
    /// buttons are locked for 0.5 s (a locked menu button still covers what lies under it).
    void onMenu(eng::MenuItem* sender);
    /// End of the panel lock: back and sound buttons enabled again when locked, then the menu button.
    void enableMenu();
    /// Sound button: flips "isSound", the music, the effects volume and the button's picture.
    void onSound(eng::MenuItem* sender);
    /// Back button: stops effects, clicks and makes the traits' back move.
    void onHome(eng::MenuItem* sender);
    /// More-games button: pulse (selection screens), click, then behind the grown-ups' gate the
    /// maker's page of apps. Nothing while "links and social" is off.
    void onMoreGame(eng::MenuItem* sender);
    /// Login-or-share button: behind the grown-ups' gate, the screen's Facebook link logs in or
    /// shares (menus/Social.h). Nothing while "links and social" is off.
    virtual void onDialogLink(eng::MenuItem* sender);
    /// Invite button: behind the grown-ups' gate, the screen's Facebook link invites friends or
    /// logs in (menus/Social.h). Nothing while "links and social" is off.
    virtual void onInviteFriends(eng::MenuItem* sender);
    /// Opens the grown-ups' gate over the screen, input held off while it is up; `passed` runs
    /// after a grown-up's answer. False when a gate is already up.
    bool askGrownUp(std::function<void()> passed);
    /// Shows or hides the more-games and social buttons by the stored "links and social" switch.
    void showLinks();
    /// Gives the sound button the picture of the stored "isSound".
    void showSoundSwitch();

    // --- leaving ---
    /// Runs once, 0.5 s after scheduleNextWait(): the screen's forward move (nothing by default).
    virtual void Next_Wait();
    /// Schedules Next_Wait() once, 0.5 s after the first choice, and holds input off until the
    /// screen is left; a call while the wait runs changes nothing.
    void scheduleNextWait();

    // --- adverts ---
    /// The interstitial request, run once `interstitialDelay` s after set-up on the screens that
    /// have one: nothing when one was shown this visit, else logs "CLICK 11" and shows a cached
    /// interstitial (menus/Adverts.h).
    virtual void onLoadChartBoostInterstitial();

    // --- alerts ---
    /// Plays alert `index` of the screen's set (Alerts); any other index does nothing.
    void alertShow(int index);
    /// The screen's dim overlay and alert sprites (empty on the main menu).
    Alerts& alerts() { return alerts_; }
    const Alerts& alerts() const { return alerts_; }

    // --- what a test or a subclass reads (children owned by the scene graph; null until built) ---
    /// The layout factors, fixed at set-up.
    float layoutScaleX() const { return scaleX; }
    float layoutScaleY() const { return scaleY; }
    float layoutScaleMean() const { return scaleMean; }
    float layoutScaleMin() const { return scaleMin; }
    /// The full-screen background.
    eng::Sprite* background() const { return background_; }
    /// Cloud 0..3 (pictures "cloud1.png".."cloud4.png").
    eng::Sprite* cloud(int i) const { return i >= 0 && i < 4 ? clouds_[i] : nullptr; }
    /// Coin box and label (selection screens).
    eng::Sprite* coinBox() const { return coinBox_; }
    eng::Label* coinLabel() const { return coinLabel_; }
    /// The title picture.
    eng::Sprite* title() const { return title_; }
    /// The menu that TouchStatus switches.
    eng::Menu* menu() const { return menu_; }
    /// Panel buttons (selection screens; the main menu has sound and more games only).
    eng::MenuItemImage* backButton() const { return backButton_; }
    eng::MenuItemImage* menuButton() const { return menuButton_; }
    eng::MenuItemImage* soundButton() const { return soundButton_; }
    eng::MenuItemImage* moreGamesButton() const { return moreGamesButton_; }
    eng::MenuItemImage* facebookButton() const { return facebookButton_; }
    eng::MenuItemImage* inviteButton() const { return inviteButton_; }
    /// True while the panel is open (or opening).
    bool isMenuOpen() const { return menuOpen; }
    /// True during the 0.5 s after the menu button.
    bool isPanelLocked() const { return panelLocked_; }
    /// The loading overlay (main menu and level selection).
    eng::Sprite* loadingOverlay() const { return loadingOverlay_; }
    /// The screen's all-at-once touch listener, switched by TouchStatus.
    eng::EventListenerTouchAllAtOnce* touchListener() const { return touchListener_; }

protected:
    /// `traits` must outlive the screen (each screen passes a constant of its own).
    MenuScreen(Kind kind, const MenuScreenTraits& traits);

    // --- hooks of init ---
    /// After the clouds, before the coin counter (car panel, stage panel, the main menu's title).
    virtual void afterClouds() {}
    /// After the touch listener, before addMenuItem() (the car previews, the level grid).
    virtual void afterTouchListener() {}
    /// Last step of init (the screens' own schedules and listeners); its result is init's.
    virtual bool afterSetUp() { return true; }
    /// The screen's input besides the touch listener and the menu (theme selection: its scroll
    /// view), switched with them by TouchStatus.
    virtual void gateScreenInput(bool enabled) { (void)enabled; }

    // --- building blocks for addMenuItem ---
    /// The six panel buttons and the menu at z-order 11, in the order sound, back, more games,
    /// `beforeFacebook`..., Facebook, invite, menu (the menu button on top).
    void addPanel(const std::vector<eng::MenuItem*>& beforeFacebook = {});
    /// The traits' dim overlay and alert sprites.
    void addAlerts();
    /// Hands the base the menu and the buttons it switches (the main menu builds its own menu).
    void adoptMenu(eng::Menu* menu, eng::MenuItemImage* sound, eng::MenuItemImage* moreGames);

    /// A design point (x · scaleX, y · scaleY).
    eng::Vec2 design(float x, float y) const { return eng::Vec2(x * scaleX, y * scaleY); }
    /// Where a note goes in `parent` (a centred picture scaled by scaleMin) that sits at (x, y) of
    /// it on a 4:3 screen: its offset from the parent's centre follows the layout factors, as the
    /// buttons and tiles it points at do, so on a wide screen it keeps clear of them.
    eng::Vec2 besideByLayout(const eng::Node* parent, float x, float y) const {
        const eng::Size size = parent->getContentSize();
        return eng::Vec2(size.width / 2 + (x - size.width / 2) * (scaleX / scaleMin),
                         size.height / 2 + (y - size.height / 2) * (scaleY / scaleMin));
    }
    /// An image item with one picture for both states, at a design point, scaled scaleMin.
    eng::MenuItemImage* makeButton(const char* picture, float designX, float designY,
                                   void (MenuScreen::*handler)(eng::MenuItem*));
    /// Plays the click sound once.
    static void click();

    eng::Size visibleSize;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float scaleMean = 1.0f;
    float scaleMin = 1.0f;
    bool menuOpen = false;

    eng::Sprite* background_ = nullptr;
    eng::Sprite* clouds_[4] = {nullptr, nullptr, nullptr, nullptr};
    eng::Sprite* coinBox_ = nullptr;
    eng::Label* coinLabel_ = nullptr;
    eng::Sprite* title_ = nullptr;
    eng::Menu* menu_ = nullptr;
    eng::MenuItemImage* backButton_ = nullptr;
    eng::MenuItemImage* menuButton_ = nullptr;
    eng::MenuItemImage* soundButton_ = nullptr;
    eng::MenuItemImage* moreGamesButton_ = nullptr;
    eng::MenuItemImage* facebookButton_ = nullptr;
    eng::MenuItemImage* inviteButton_ = nullptr;
    eng::Sprite* loadingOverlay_ = nullptr;
    eng::Action* loadingPages_ = nullptr;  // the overlay's animation while it shows
    eng::EventListenerTouchAllAtOnce* touchListener_ = nullptr;
    Alerts alerts_;

private:
    void addLoadingOverlay();
    /// Stops the hidden overlay's animation and lets its pages go (loaded again by the next overlay).
    void releaseLoadingPages();
    void setSoundPicture(const char* file);
    void applyInputGate();
    Kind kind_;
    const MenuScreenTraits* traits_;
    int inputHolds_ = 0;
    bool panelLocked_ = false;
};
