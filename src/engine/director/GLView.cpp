/*
 * Makes the game's view, through the factory when one is installed, and keeps the surface
 * attributes asked for. Both settings live in function-local statics, built on first use, so they
 * can be set before any view exists.
 */
#include "engine/director/GLView.h"

#include "engine/base/Log.h"
#include "engine/base/RefInternal.h"

namespace eng {

namespace {
std::function<GLView*(const std::string&)>& viewFactory() {
    static std::function<GLView*(const std::string&)> factory;
    return factory;
}

GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}
}  // namespace

GLView* GLView::create(const std::string& name) {
    GLView* view = viewFactory() ? viewFactory()(name) : new GLView(name, Size(1024.0f, 768.0f));
    if (!view) {
        warn("engine", "the view factory made no view for '%s'", name.c_str());
        return nullptr;
    }
    // The factory may already have pooled the view; pooling it again would drop one reference too
    // many.
    if (!releasePoolHolds(view)) view->autorelease();
    return view;
}

void GLView::setFactory(std::function<GLView*(const std::string& name)> factory) { viewFactory() = std::move(factory); }
void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { contextAttrs() = attrs; }
GLContextAttrs GLView::getGLContextAttrs() { return contextAttrs(); }

}  // namespace eng
