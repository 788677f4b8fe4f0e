#pragma once
// The application's call-backs, driven by the backend.

namespace eng {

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

}  // namespace eng
