#pragma once
// What the scene graph, input and widgets need to know of the layers that run them: the screen
// they are shown on and who must hear of a node's end. Those layers register here (the director
// when it is made, the shared event dispatcher when it is made), so nothing below the director
// includes it. Until something registers, the answers are those of a director without a view:
// no running scene, a 0 x 0 visible area, no scene change under way.

#include <functional>

#include "engine/base/Types.h"

namespace eng {

class Node;
class Scene;

class Stage {
public:
    /// The answers of whoever runs the screens; an empty hook keeps its default answer.
    struct Host {
        std::function<Scene*()> runningScene;
        std::function<Size()> visibleSize;
        std::function<bool()> changingScene;
        std::function<bool()> inTransition;
    };
    /// Registers the screens' runner (the director), replacing any earlier one.
    static void setHost(Host host);
    /// Registers the one call told of every node as it is destroyed (the event dispatcher drops its listeners).
    static void setNodeDestroyedHook(std::function<void(Node*)> hook);

    /// The scene on screen (a transition while one slides in), or null.
    static Scene* runningScene();
    /// The visible area in points.
    static Size visibleSize();
    /// True while a scene change waits for the next frame or slides in (input is ignored then).
    static bool isChangingScene();
    /// True while a scene slides in (the running scene is then the slide, not a screen).
    static bool isInTransition();
    /// Called by every node's destructor.
    static void nodeDestroyed(Node* node);
};

}  // namespace eng
