#pragma once
// The scene graph: nodes, scenes and layers.
//
// Ownership: a parent holds one reference to each child; screens keep plain pointers.
// Children are kept sorted by local z-order, then by arrival (a later child with the same
// z-order draws over an earlier one and is hit-tested first).
//
// Timing: every node can run actions and schedules. They advance only while the node is
// running (part of the running scene or of a scene sliding in) and the director is not paused;
// they are dropped when the node is destroyed and never fire afterwards. Each frame runs, in
// this order: per-frame updates (in the order they were scheduled), interval and one-shot
// call-backs (in the order they were scheduled), then actions (in the order they were started).
// Elapsed time is summed in double precision and a duration counts as reached when the sum is
// within 1e-6 s of it, so a 0.4 s delay at 60 frames a second ends on frame 24.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Action;
class RenderQueue;
namespace detail { class Scheduler; }
using ActionPtr = std::unique_ptr<Action>;

/// Which built-in shader draws a node's custom commands (only one exists; the choice is recorded).
enum class ShaderKind { None, PositionTexture, PositionTextureColor };

/// A node of the scene graph.
class Node : public Ref {
public:
    /// An empty node (anchor (0, 0), size 0).
    static Node* create();
    /// Set-up; subclasses call the base first. False makes `create` release the object and return null.
    virtual bool init();

    // --- tree ---
    /// Adds `child` with z-order 0 (or the child's own z-order if it was set), keeping its tag.
    void addChild(Node* child);
    /// Adds `child` with the given local z-order.
    void addChild(Node* child, int localZOrder);
    /// Adds `child` with the given local z-order and tag.
    void addChild(Node* child, int localZOrder, int tag);
    /// Removes `child`; its reference goes to the release pool (destroyed at the frame's end at
    /// the earliest). `cleanup` stops its actions and schedules. A child of another node is ignored.
    void removeChild(Node* child, bool cleanup = true);
    /// Removes the first child with `tag`, if any.
    void removeChildByTag(int tag, bool cleanup = true);
    /// Removes every child.
    void removeAllChildren();
    /// Removes this node from its parent; harmless when it has none or was removed already.
    void removeFromParent();
    /// The first child with `tag`, or nullptr.
    Node* getChildByTag(int tag) const;
    /// The first child named `name`, or nullptr.
    Node* getChildByName(const std::string& name) const;
    /// Children in drawing order (z-order, then arrival).
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const;
    Node* getParent() const { return parent_; }
    /// The scene this node is attached to, or nullptr.
    class Scene* getScene() const;

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // --- geometry ---
    /// Position of the anchor point in the parent's space. NaN or infinite values are refused (logged).
    void setPosition(const Vec2& p);
    void setPosition(float x, float y);
    void setPositionX(float x);
    void setPositionY(float y);
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    /// Anchor as a fraction of the content size ((0.5, 0.5) is the centre).
    void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    /// When set, the position names the lower-left corner, while scale and rotation still pivot on the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    /// Uniform scale (both axes). NaN or infinite values are refused (logged).
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    /// The horizontal scale (what a uniform scale reads back as).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// Rotation in degrees clockwise.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    /// A plain node the screen's own touch handling answers (a level tile): the gamepad's focus ring
    /// may highlight it and press it with a tap at its centre, as it does buttons and menu items.
    void setFocusable(bool focusable) { focusable_ = focusable; }
    bool isFocusable() const { return focusable_; }
    /// A cover over the screen while it is shown (a loading picture, a dialog's dim): the focus ring
    /// reaches nothing drawn under it, and highlights nothing there.
    void setCoversFocus(bool covers) { coversFocus_ = covers; }
    bool coversFocus() const { return coversFocus_; }
    /// Where the focus ring starts on a screen it comes to afresh (else on the biggest widget).
    void setFocusStart(bool start) { focusStart_ = start; }
    bool isFocusStart() const { return focusStart_; }
    /// Opacity 0..255; children draw with the product of their own and their ancestors' opacity.
    void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t getOpacity() const { return opacity_; }
    void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }

    /// Axis-aligned box of the content rectangle in the parent's space, under anchor, scale and rotation.
    Rect getBoundingBox() const;
    /// This node's space to the parent's.
    AffineTransform getNodeToParentTransform() const;
    /// This node's space to the world (screen) space.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    /// World (screen points, y up) to this node's space.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    /// This node's space to world.
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;

    // --- life in the running scene ---
    /// True while attached to the running scene (or to a scene sliding in).
    bool isRunning() const { return running_; }
    /// Called when the node joins a running scene; subclasses call the base.
    virtual void onEnter();
    /// Called when the node leaves a running scene; subclasses call the base.
    virtual void onExit();

    // --- actions ---
    /// Starts `action` on this node and returns it (owned by the node). Null is ignored (returns null).
    Action* runAction(ActionPtr action);
    /// Stops and drops every action of this node.
    void stopAllActions();
    /// Stops and drops one action of this node (ignored when it is not running here).
    void stopAction(Action* action);
    std::size_t getNumberOfRunningActions() const;

    // --- scheduling ---
    /// Calls `update(dt)` every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    /// The per-frame call-back; dt is the frame's time in seconds.
    virtual void update(float dt);
    /// Calls `callback(elapsed)` every `interval` seconds (every frame when 0) under `key`,
    /// replacing a schedule with the same key. Fires at most once a frame.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    /// Calls `callback` once after `delay` seconds under `key`.
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    /// Cancels the schedule under `key`; safe inside that call-back.
    void unschedule(const std::string& key);
    /// Cancels every schedule of this node, the per-frame update included.
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // --- drawing ---
    /// Queues this node's own drawing (nothing for a plain node). `transform` is node-to-world,
    /// `opacity` the node's displayed opacity.
    virtual void draw(RenderQueue& queue, const AffineTransform& transform, std::uint8_t opacity);
    /// Draws this node and its visible children in order into `queue`; children with a negative
    /// z-order draw under the node itself.
    void visit(RenderQueue& queue, const AffineTransform& parentTransform, std::uint8_t parentOpacity);
    /// What `visit` leaves behind without drawing anything: the children of this node and of
    /// every visible descendant put in drawing order (for frames nobody shows).
    virtual void arrangeForVisit();
    void setShaderProgram(ShaderKind shader) { shader_ = shader; }
    ShaderKind getShaderProgram() const { return shader_; }

    /// Stops the actions and schedules of this node and of every descendant (a screen being
    /// replaced stops at once, before it leaves the screen).
    void cleanupRecursive();

    /// A free slot for the owner (the engine never reads it).
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    ~Node() override;

protected:
    Node();
    /// Draws this node's own picture and its children (negative z-orders under the node); the
    /// hook a widget overrides to wrap its children (clipping).
    virtual void visitContents(RenderQueue& queue, const AffineTransform& transform, std::uint8_t opacity);
    /// Where addChild and removeChild go: the node itself, or a widget's inner container.
    virtual Node* childContainer() { return this; }
    /// For a node without children: a bound, in its own unscaled points, on how far anything it
    /// draws lies from its anchor along either axis; negative when it has none to give (it is then
    /// always visited). Lets `visit` pass over a leaf far off the drawn area without working out
    /// its transform.
    virtual float drawnReach() const { return -1.0f; }

private:
    friend class detail::Scheduler;
    void attachChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);
    void sortChildren() const;

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    // The children that have children of their own, in no particular order: all that
    // arrangeForVisit has to walk into, so the hundreds of leaves of a course are never touched.
    std::vector<Node*> branches_;
    mutable bool childrenDirty_ = false;
    unsigned arrival_ = 0;
    unsigned nextArrival_ = 0;
    int localZOrder_ = 0;
    int tag_ = -1;
    std::string name_;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool visible_ = true;
    bool focusable_ = false;
    bool coversFocus_ = false;
    bool focusStart_ = false;
    bool ignoreAnchor_ = false;
    bool running_ = false;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    ShaderKind shader_ = ShaderKind::None;
    void* userData_ = nullptr;
    // Live entries this node has in the scheduler (kept there, in frame order).
    unsigned actionCount_ = 0;
    unsigned timerCount_ = 0;
    bool updateScheduled_ = false;
};

/// The root of what is on screen. One runs at a time; its name is the screen's class name.
class Scene : public Node {
public:
    /// An empty scene the size of the visible area.
    static Scene* create();
    bool init() override;
};

/// A full-screen container: size of the visible area, position is its lower-left corner,
/// scale and rotation pivot on its centre.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

}  // namespace eng
