#pragma once
// The director: the one running scene, transitions, the frame clock, pause and the frame loop.
// Backends tick it with `mainLoop(dt)`; game and engine code never read a wall clock.

#include <functional>
#include <memory>
#include <string>

#include "engine/input/Events.h"
#include "engine/media/Texture.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Node.h"

namespace eng {

class FocusRing;

/// Bits of the drawing surface a game asks for before the surface exists.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

/// The drawing surface. The backend decides its size; the game only names it.
class GLView : public Ref {
public:
    /// A view named `name`, made by the backend's factory (a window titled `name` on desktop);
    /// without a factory, a 1024 x 768 view. Pooled like every create().
    static GLView* create(const std::string& name);
    /// Installed by the backend before launch; the factory returns `new GLView(...)` (pooled or not).
    static void setFactory(std::function<GLView*(const std::string& name)> factory);
    /// Requested attributes; the backend reads them when it makes the surface.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    const std::string& getName() const { return name_; }
    /// Size in points.
    const Size& getFrameSize() const { return size_; }
    /// Used by backends.
    GLView(const std::string& name, const Size& size) : name_(name), size_(size) {}

private:
    std::string name_;
    Size size_;
};

/// The running scene sliding in over the outgoing one. Its name is "transition".
class TransitionScene : public Scene {
public:
    enum class From { Right, Bottom, Top };
    /// `incoming` slides in from `from` over `seconds`; negative or NaN durations count as 0.
    static TransitionScene* create(float seconds, Scene* incoming, From from);
    Scene* getIncoming() const { return incoming_.get(); }
    From getFrom() const { return from_; }
    float getDuration() const { return duration_; }

private:
    friend class Director;
    TransitionScene() = default;
    /// Draws the outgoing scene, then the incoming one over it.
    void draw(RenderQueue& queue, const AffineTransform& transform, std::uint8_t opacity) override;
    /// Where the incoming scene starts: one screen away on the side it comes from.
    Vec2 startOffset() const;
    RefPtr<Scene> incoming_;
    RefPtr<Scene> outgoing_;
    From from_ = From::Right;
    float duration_ = 0.5f;
    double elapsed_ = 0.0;
};

/// Slides a scene in from the right.
struct TransitionMoveInR { static TransitionScene* create(float seconds, Scene* scene); };
/// Slides a scene in from the bottom.
struct TransitionMoveInB { static TransitionScene* create(float seconds, Scene* scene); };
/// Slides a scene in from the top.
struct TransitionMoveInT { static TransitionScene* create(float seconds, Scene* scene); };

/// One per process.
class Director {
public:
    static Director* getInstance();

    GLView* getOpenGLView() const { return view_.get(); }
    /// Hands the engine its view; the visible size becomes the view's frame size.
    void setOpenGLView(GLView* view);
    /// The visible area in points (0 x 0 before a view exists).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return Vec2(); }

    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool show) { stats_ = show; }
    bool isDisplayStats() const { return stats_; }

    /// The scene on screen (a TransitionScene while one slides in), or null.
    Scene* getRunningScene() const { return running_.get(); }
    /// Starts the first scene at once (it is running on return). With a scene already running
    /// (or one on its way) it replaces it, as replaceScene does.
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the next frame's start (a TransitionScene slides in). The
    /// replaced screen's actions and timers stop at once. Replacing during a transition first
    /// finishes the one under way.
    void replaceScene(Scene* scene);

    /// Stops schedules and actions everywhere; input is still delivered. A pause belongs to the
    /// screen that asked for it: the next scene change lifts it, and a slide under way always
    /// runs to its end.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    /// Stops the frame loop: mainLoop does nothing until startAnimation.
    void stopAnimation();
    /// Restarts the frame loop; the next frame's dt is one frame interval, never the time away.
    void startAnimation();
    bool isAnimating() const { return animating_; }
    /// Ends the game: the running scene is exited and released; backends leave their loop.
    void end();
    bool hasEnded() const { return ended_; }

    TextureCache* getTextureCache() { return &textures_; }
    EventDispatcher* getEventDispatcher() { return &events_; }
    /// The gamepad's highlight over the running scene's widgets; it hears the pad presses no listener claims.
    FocusRing* getFocusRing() { return focus_.get(); }

    /// One frame: scene changes, transitions, schedules and actions (unless paused), drawing
    /// into the render queue, then the release pool. Negative or NaN dt counts as 0.
    void mainLoop(float dt);
    /// What the last frame drew.
    const RenderQueue& getRenderQueue() const { return queue_; }
    /// Time in seconds summed over the frames that ran (paused ones included, stopped ones not).
    double getTotalTime() const { return totalTime_; }
    unsigned getTotalFrames() const { return frames_; }
    bool isInTransition() const;
    /// True while a replacement waits for the next frame or slides in; input is ignored then.
    bool isChangingScene() const { return pending_ || isInTransition(); }

    /// Ends everything and returns to a fresh director (tests and the runner between games).
    void reset();

private:
    Director();
    void applyPendingScene();
    void startTransition(TransitionScene* transition);
    void advanceTransition(double dt);
    void finishTransition();
    /// Stops, exits and releases the running scene (and both scenes of a transition).
    void teardownRunning();
    TransitionScene* transition() const;
    RefPtr<GLView> view_;
    RefPtr<Scene> running_;
    RefPtr<Scene> pending_;
    double interval_ = 1.0 / 60.0;
    bool stats_ = false;
    bool paused_ = false;
    bool animating_ = true;
    bool resumeFrame_ = false;
    bool ended_ = false;
    double totalTime_ = 0.0;
    unsigned frames_ = 0;
    TextureCache textures_;
    EventDispatcher events_;
    std::unique_ptr<FocusRing> focus_;
    RenderQueue queue_;
};

/// The application's call-backs, driven by the backend.
class Application {
public:
    Application();
    virtual ~Application();
    /// The one application object (null before it exists).
    static Application* getInstance();
    /// Before the surface exists.
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

/// A message box. The window shows it as an overlay; every box is also recorded.
struct MessageRecord { std::string title; std::string text; };
void messageBox(const char* text, const char* title);
/// Every box shown since start or the last clear.
const std::vector<MessageRecord>& shownMessages();
void clearShownMessages();
/// Installed by a backend that can display boxes.
void setMessageBoxPresenter(std::function<void(const MessageRecord&)> presenter);

}  // namespace eng
