#include "engine/app/window.h"

#include <SDL.h>
#include <epoxy/egl.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scoped_env.h"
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

    // While the window opens on its own thread: the screen it is going to have, and what the
    // thread found (read once it has ended).
    struct Planned {
        int width = 0, height = 0;
        float dpi = 0;
    } planned;
    std::thread opener;
    std::vector<std::string> warnings;
    std::string error;
    std::string title;
    bool phone = false;     // the phone's context asked for
    bool eglFirst = false;  // the first attempt went through EGL

    // The GL contexts a window is made with, in the order tried: GL 3.3 core through EGL (under
    // Mesa a window and context cost half the instructions they cost through GLX), through
    // GLX, then GLES 3.0. The phone's context is GLES 3.0 through EGL alone.
    struct Attempt {
        bool egl;
        int profile, major, minor;
        const char* name;
    };
    static constexpr Attempt kDesktopEgl{true, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "GL 3.3 core"};
    static constexpr Attempt kDesktopGlx{false, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "GL 3.3 core"};
    static constexpr Attempt kPhone{true, SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "GLES 3.0"};

    // Makes the window and its context; false (the reason in `warnings`) when this attempt
    // fails. SDL video must have been started with the attempt's EGL choice.
    bool TryCreate(const Attempt& a, const std::string& title, int width, int height) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, flags);
        if (window) context = SDL_GL_CreateContext(window);
        if (window && context) {
            gles = a.profile == SDL_GL_CONTEXT_PROFILE_ES;
            return true;
        }
        warnings.push_back(std::string("window: no ") + a.name + " context through " +
                           (a.egl ? "EGL" : "GLX") + ": " + SDL_GetError());
        error = SDL_GetError();
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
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
    return BeginOpen(title, width, height, gles) && FinishOpen();
}

namespace {
// Starts SDL video, making GL windows through EGL or GLX. Two of SDL's start-up costs buy the
// game nothing: it reads no typed text, so SDL's X input method is opened for the plain C
// locale (reading the desktop locale's compose table, which only typing uses, was most of SDL
// video's instructions); and where no session bus is named, libdbus would launch one for SDL's
// input-method and screensaver calls, a child process at every start, so none is started.
bool StartVideo(bool egl) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, egl ? "1" : "0");
    bool started = false;
    {
        ScopedEnv locale("LC_ALL", "C");
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        std::optional<ScopedEnv> noBus;
        if (!bus || !*bus) noBus.emplace("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    if (!started) {
        Log::Error("window: SDL video does not start: ", SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    return true;
}

// Whether the EGL library SDL would open (the one SDL_VIDEO_EGL_DRIVER names, else the
// system's) loads at all. Where it does not, the window goes straight to GLX: SDL video started
// for EGL and started again for GLX in one process now and then still reaches for EGL the
// second time (SDL 2.26 under a busy X server), and no window opens at all. The library stays
// loaded for SDL, which opens it next.
bool EglLibraryLoads() {
    const char* named = std::getenv("SDL_VIDEO_EGL_DRIVER");
    return SDL_LoadObject(named && *named ? named : "libEGL.so.1") != nullptr;
}
}  // namespace

bool Window::BeginOpen(const std::string& title, int width, int height, bool gles) {
    Impl& im = *impl_;
    if (im.window || im.opener.joinable()) return true;
    // EGL first: a phone has EGL only, and on X11 it is the cheaper way to desktop GL too.
    im.eglFirst = gles || EglLibraryLoads();
    if (!im.eglFirst) Log::Info("window: no EGL library, the window opens through GLX");
    if (!StartVideo(im.eglFirst)) return false;
    // The screen the window is going to have: its size asked for, on the display it opens on.
    float ddpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) != 0 || ddpi <= 0) ddpi = 96;
    im.planned = {width, height, ddpi};
    im.title = title;
    im.phone = gles;
    // Creating the window loads the GL driver, most of a start's time; the thread that does it
    // touches nothing else, and the context is handed over in FinishOpen.
    im.opener = std::thread([&im] {
        const Impl::Attempt& first = im.phone      ? Impl::kPhone
                                     : im.eglFirst ? Impl::kDesktopEgl
                                                   : Impl::kDesktopGlx;
        if (im.TryCreate(first, im.title, im.planned.width, im.planned.height))
            SDL_GL_MakeCurrent(im.window, nullptr);
    });
    return true;
}

bool Window::FinishOpen() {
    Impl& im = *impl_;
    if (!im.opener.joinable()) return im.window != nullptr;
    im.opener.join();
    if (!im.window && !im.phone) {
        // No desktop GL from the first try: after EGL, SDL video starts again for GLX; the
        // phone's context is the last try.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        bool opened = false;
        if (im.eglFirst && StartVideo(false)) {
            opened = im.TryCreate(Impl::kDesktopGlx, im.title, im.planned.width, im.planned.height);
            if (!opened) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        }
        if (!opened && StartVideo(true))
            im.TryCreate(Impl::kPhone, im.title, im.planned.width, im.planned.height);
    }
    for (const std::string& warning : im.warnings)
        Log::Warning(warning);
    im.warnings.clear();
    if (!im.window) {
        Log::Error("window: cannot open a GL window: ", im.error);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GL_MakeCurrent(im.window, im.context);
    SetVsync(true);
    im.UpdateScreen();
    return true;
}

void Window::ReportPlannedScreen() {
    Impl& im = *impl_;
    if (!im.opener.joinable() || !World::Current()) return;
    Screen::Set(im.planned.width, im.planned.height, im.planned.dpi);
}

void Window::Close() {
    // A window still opening is closed as it comes (its context is current nowhere).
    const bool opening = impl_->opener.joinable();
    if (opening) impl_->opener.join();
    if (!impl_->window) {
        if (opening) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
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
