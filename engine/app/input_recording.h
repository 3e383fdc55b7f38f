#pragma once
// Recordings of a run's input: the seed, then for every frame its length and the pointer as the
// frame saw it. Playing one back feeds the same input on the same frames, so a headless replay
// reproduces the run exactly.
//
// File format (text): a first line "quorvane-replay 1 seed=<n> frames=<n>", then one line per
// frame whose input differs from the frame before: "<frame> <dt> <held> <pressed> <released> <x>
// <y>"; frames without a line repeat the previous input with the last dt. The last frame always
// has a line: a recording whose lines stop before its frame count is cut short and refused.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/input.h"

namespace qv {

class InputRecorder {
public:
    /// Starts a recording; false (with a message) when the file cannot be written.
    bool Open(const std::string& path, uint64_t seed, std::string& error);
    void Record(long frame, double dt, const Input::Feed& feed);
    /// Writes the frame count into the header and closes the file.
    void Close();
    bool isOpen() const { return out_.is_open(); }

private:
    std::ofstream out_;
    std::string path_;
    uint64_t seed_ = 0;
    long frames_ = 0;
    long lastFrame_ = 0;
    bool any_ = false;
    double lastDt_ = 0;
    Input::Feed last_;
    std::vector<std::string> lines_;
};

class InputReplay {
public:
    /// A day of play at 60 frames a second: a header asking for more is not a recording.
    static constexpr long kMaxFrames = 60L * 60 * 60 * 24;
    /// Reads a recording; false with a message naming the line at fault.
    bool Load(const std::string& path, std::string& error);
    uint64_t seed() const { return seed_; }
    long frames() const { return frames_; }
    /// The input and frame length of `frame` (1-based, as recorded).
    void At(long frame, Input::Feed& feed, double& dt) const;

private:
    struct Entry {
        long frame;
        double dt;
        Input::Feed feed;
    };
    std::vector<Entry> entries_;
    uint64_t seed_ = 0;
    long frames_ = 0;
};

}  // namespace qv
