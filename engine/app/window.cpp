#include "engine/app/window.h"

#include <SDL.h>
#include <epoxy/egl.h>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace qv {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool quit = false;
    bool fullscreen = false;
    bool gles = false;
    PlatformEvents ownEvents;
    PlatformEvents* events = &ownEvents;

    Vec2 Drawable() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return {float(w), float(h)};
    }
    Vec2 WindowSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return {float(w), float(h)};
    }
    Vec2 screenSet{-1, -1};
    void UpdateScreen() {
        // Screen lives in the world; a window opened before the world reports on the next pump.
        if (!World::Current()) return;
        Vec2 d = Drawable(), w = WindowSize();
        screenSet = d;
        float ddpi = 0;
        int display = SDL_GetWindowDisplayIndex(window);
        if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || ddpi <= 0)
            ddpi = 96;
        // The engine works in drawable pixels, so the dpi scales with the high-DPI factor.
        float scale = w.x > 0 ? d.x / w.x : 1.f;
        Screen::Set(int(d.x), int(d.y), ddpi * scale);
        events->SetPixelScale({scale, w.y > 0 ? d.y / w.y : 1.f});
    }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() {
    Close();
}

bool Window::Open(const std::string& title, int width, int height, bool gles) {
    if (impl_->window) return true;
    // A phone has EGL only; on X11 the same path is taken when the phone's context is asked for.
    if (gles) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("window: SDL video does not start: ", SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    struct Attempt {
        int profile, major, minor;
        bool gles;
    } attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false},
                    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
    for (const Attempt& a : attempts) {
        if (gles && !a.gles) continue;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!impl_->window) continue;
        impl_->context = SDL_GL_CreateContext(impl_->window);
        if (impl_->context) {
            impl_->gles = a.gles;
            break;
        }
        Log::Warning("window: no ", a.gles ? "GLES 3.0" : "GL 3.3 core",
                     " context: ", SDL_GetError());
        SDL_DestroyWindow(impl_->window);
        impl_->window = nullptr;
    }
    if (!impl_->window) {
        Log::Error("window: cannot open a GL window: ", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    SetVsync(true);
    impl_->UpdateScreen();
    return true;
}

void Window::Close() {
    if (!impl_->window) return;
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    SDL_DestroyWindow(impl_->window);
    impl_->context = nullptr;
    impl_->window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::isOpen() const {
    return impl_->window != nullptr;
}
bool Window::quitRequested() const {
    return impl_->quit;
}
bool Window::fullscreen() const {
    return impl_->fullscreen;
}
bool Window::gles() const {
    return impl_->gles;
}
bool Window::egl() const {
    return impl_->context && epoxy_has_egl() && eglGetCurrentContext() != EGL_NO_CONTEXT;
}

void Window::SetVsync(bool on) {
    // Adaptive first, then plain; some drivers take neither, which is fine.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::SetFullscreen(bool on) {
    if (!impl_->window) return;
    SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    impl_->fullscreen = on;
    impl_->UpdateScreen();
}

void Window::SetEvents(PlatformEvents* events) {
    impl_->events = events ? events : &impl_->ownEvents;
    impl_->screenSet = {-1, -1};  // the new handler hears the pixel scale at the next pump
}

void Window::SetSize(int width, int height) {
    if (!impl_->window) return;
    SDL_SetWindowSize(impl_->window, width, height);
    impl_->UpdateScreen();
}

void Window::SetCurrent(bool current) {
    if (!impl_->window || !impl_->context) return;
    SDL_GL_MakeCurrent(impl_->window, current ? impl_->context : nullptr);
}

bool Window::PumpEvents() {
    Impl& im = *impl_;
    if (!im.window) return false;
    if (im.screenSet != im.Drawable()) im.UpdateScreen();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                im.quit = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        im.quit = true;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        im.UpdateScreen();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) SetFullscreen(!im.fullscreen);
                break;
            default:
                break;
        }
        // Lifecycle, focus, pointer and fingers: the same handling as without a window.
        im.events->Handle(e);
    }
    return !im.quit;
}

void Window::WaitForEvents(int milliseconds) {
    if (impl_->window) SDL_WaitEventTimeout(nullptr, milliseconds);
}

void Window::Swap() {
    if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

Vec2 Window::drawableSize() const {
    return impl_->window ? impl_->Drawable() : Vec2(0);
}
Vec2 Window::windowSize() const {
    return impl_->window ? impl_->WindowSize() : Vec2(0);
}

std::string Window::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

}  // namespace qv
