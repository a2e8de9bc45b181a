/*
 * Keeps the current application and the requested surface attributes in file-level variables,
 * which static calls reach without an object.
 */
#include "stage/app/Application.h"

namespace stage {

namespace {
Application* gInstance = nullptr;
GLContextAttrs gAttrs;
} // namespace

Application::Application() { gInstance = this; }

Application::~Application() {
    // Destroying an older object must not unregister a newer one.
    if (gInstance == this) gInstance = nullptr;
}

Application* Application::getInstance() { return gInstance; }

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { gAttrs = attrs; }

GLContextAttrs Application::getGLContextAttrs() { return gAttrs; }

} // namespace stage
