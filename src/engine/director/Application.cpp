/*
 * Tracks the most recently constructed application; destroying an older one leaves the pointer
 * alone, and destroying the current one sets it to null.
 */
#include "engine/director/Application.h"

namespace eng {

namespace {
Application*& currentApplication() {
    static Application* app = nullptr;
    return app;
}
}  // namespace

Application::Application() { currentApplication() = this; }

Application::~Application() {
    if (currentApplication() == this) currentApplication() = nullptr;
}

Application* Application::getInstance() { return currentApplication(); }

}  // namespace eng
