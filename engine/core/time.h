#pragma once
// Frame time as game code reads it. The world's frame loop sets these values.

namespace qv {

class Time {
public:
    /// Seconds of game time since the last frame (the fixed step inside FixedUpdate).
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    /// Game time since start; stands still while the time scale is 0.
    static double time();
    static double unscaledTime();
    static double fixedTime();
    /// Real seconds since the world started (unscaled, including paused frames).
    static double realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    static long frameCount();
    /// Upper bound of one frame's game time, so a stall never runs dozens of physics steps.
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static bool inFixedTimeStep();
};

class Application {
public:
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool isPlaying();
    /// Debug builds keep logging on after boot.
    static bool isDebugBuild();
    /// Asks the app to quit after this frame.
    static void Quit();
    /// The same, with the status the process exits with (a run that gave up says so).
    static void Quit(int exitCode);
    /// The status given to Quit (0 unless a caller gave another).
    static int exitCode();
    static bool quitRequested();
};

}  // namespace qv
