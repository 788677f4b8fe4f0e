#pragma once
// The drawing surface the backend makes and the attributes a game asks of it.

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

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
    /// A new size in points, for the screens built from now on (see Director::setNextViewSize).
    void setFrameSize(const Size& size) { size_ = size; }
    /// Used by backends.
    GLView(const std::string& name, const Size& size) : name_(name), size_(size) {}

private:
    std::string name_;
    Size size_;
};

}  // namespace eng
