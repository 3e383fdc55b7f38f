// The static facades over the current world's time and input state.
#include <algorithm>

#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/core/world_state.h"

namespace qv {
namespace {
World::State& S() {
    return World::Current()->state();
}
}  // namespace

float Time::deltaTime() {
    return S().deltaTime;
}
float Time::unscaledDeltaTime() {
    return S().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return S().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    S().fixedDeltaTime = seconds > 0 ? seconds : 0.02f;
}
double Time::time() {
    return S().time;
}
double Time::unscaledTime() {
    return S().unscaledTime;
}
double Time::fixedTime() {
    return S().fixedTime;
}
double Time::realtimeSinceStartup() {
    return S().realtime;
}
float Time::timeScale() {
    return S().timeScale;
}
void Time::SetTimeScale(float scale) {
    S().timeScale = scale < 0 ? 0 : scale;
}
long Time::frameCount() {
    return S().frameCount;
}
float Time::maximumDeltaTime() {
    return S().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
    S().maximumDeltaTime = seconds;
}
bool Time::inFixedTimeStep() {
    return S().inFixedStep;
}

int Application::targetFrameRate() {
    return S().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    S().targetFrameRate = fps;
}
bool Application::isPlaying() {
    return World::Current() != nullptr;
}
bool Application::isDebugBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}
namespace {
int g_exitCode = 0;
}  // namespace

void Application::Quit() {
    S().quitRequested = true;
}
void Application::Quit(int exitCode) {
    g_exitCode = exitCode;
    Quit();
}
int Application::exitCode() {
    return g_exitCode;
}
bool Application::quitRequested() {
    return World::Current() && S().quitRequested;
}

bool Input::GetPointerDown() {
    return S().pointerDown;
}
bool Input::GetPointer() {
    return S().pointerHeld;
}
bool Input::GetPointerUp() {
    return S().pointerUp;
}
Vec3 Input::pointerPosition() {
    return {S().pointer.x, S().pointer.y, 0};
}

void Input::FeedPointer(bool held, const Vec2& position) {
    auto& s = S();
    if (held && !s.fedHeld) s.fedPress = true;
    if (!held && s.fedHeld) s.fedRelease = true;
    s.fedHeld = held;
    s.fedPointer = position;
}

void Input::BeginFrame() {
    auto& s = S();
    // The whole frame sees one pointer: input fed in the middle of a frame (the level bot feeds
    // from its Update) waits for the next, as a finger's events wait for the next event pump.
    // A replay, which feeds before each frame, then sees exactly what the recorded run saw.
    s.pointer = s.fedPointer;
    s.pointerDown = s.fedPress;
    s.pointerUp = s.fedRelease;
    // A tap that went down and up between two frames still counts as held for this one.
    s.pointerHeld = s.fedHeld || (s.fedPress && s.fedRelease);
    s.fedPress = s.fedRelease = false;
}

Input::Feed Input::PendingFeed() {
    auto& s = S();
    return {s.fedHeld, s.fedPress, s.fedRelease, s.fedPointer};
}

void Input::SetPendingFeed(const Feed& feed) {
    auto& s = S();
    s.fedHeld = feed.held;
    s.fedPress = feed.pressed;
    s.fedRelease = feed.released;
    s.fedPointer = feed.position;
}

int Screen::width() {
    return S().screenWidth;
}
int Screen::height() {
    return S().screenHeight;
}
float Screen::dpi() {
    return S().screenDpi;
}
SafeInsets Screen::safeInsets() {
    return S().safeInsets;
}
void Screen::SetSafeInsets(SafeInsets insets) {
    S().safeInsets = {std::max(insets.left, 0.f), std::max(insets.top, 0.f),
                      std::max(insets.right, 0.f), std::max(insets.bottom, 0.f)};
}
int Screen::reservedBottom() {
    return S().reservedBottom;
}
void Screen::SetReservedBottom(int pixels) {
    S().reservedBottom = std::max(0, pixels);
}
int Screen::reservedTop() {
    return S().reservedTop;
}
void Screen::SetReservedTop(int pixels) {
    S().reservedTop = std::max(0, pixels);
}
void Screen::Set(int width, int height, float dpi) {
    S().screenWidth = width;
    S().screenHeight = height;
    S().screenDpi = dpi;
}

}  // namespace qv
