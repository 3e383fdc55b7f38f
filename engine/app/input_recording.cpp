/*
 * Stores a run's pointer input and frame lengths as text and reads them back by frame number. The
 * recorder gathers its lines in memory and writes them at closing, since the header ahead of them
 * holds the frame total. Only changes get a line, so a line stands until the next one. The replay
 * must be loaded with success before frames are asked of it, and its lookup relies on entries in
 * rising frame order.
 */
#include "engine/app/input_recording.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <string_view>

namespace qv {
namespace {
// "quorvane-replay 1 seed=<n> frames=<n>", exactly, with numbers that fit.
bool ParseHeader(std::string_view header, uint64_t& seed, long& frames) {
    // Eats one prefix and the number behind it from the front of the header, so the calls must
    // follow the order of the text. A number too big for its type fails.
    auto number = [&](std::string_view prefix, auto& out) {
        if (header.substr(0, prefix.size()) != prefix) return false;
        header.remove_prefix(prefix.size());
        auto [end, ec] = std::from_chars(header.data(), header.data() + header.size(), out);
        if (ec != std::errc() || end == header.data()) return false;
        header.remove_prefix(size_t(end - header.data()));
        return true;
    };
    if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
    return number("quorvane-replay 1 seed=", seed) && number(" frames=", frames) &&
           header.empty() && frames >= 0;
}
}  // namespace

bool InputRecorder::Open(const std::string& path, uint64_t seed, std::string& error) {
    out_.open(path, std::ios::trunc);
    if (!out_) {
        error = "cannot write the recording " + path;
        return false;
    }
    path_ = path;
    seed_ = seed;
    frames_ = 0;
    any_ = false;
    lines_.clear();
    return true;
}

void InputRecorder::Record(long frame, double dt, const Input::Feed& feed) {
    frames_ = std::max(frames_, frame);
    if (any_ && feed == last_ && dt == lastDt_ && !feed.pressed && !feed.released) return;
    char line[160];
    // %.17g keeps doubles exact; positions are whole or half pixels in practice.
    std::snprintf(line, sizeof line, "%ld %.17g %d %d %d %.9g %.9g", frame, dt, feed.held ? 1 : 0,
                  feed.pressed ? 1 : 0, feed.released ? 1 : 0, double(feed.position.x),
                  double(feed.position.y));
    lines_.emplace_back(line);
    lastFrame_ = frame;
    any_ = true;
    last_ = feed;
    lastDt_ = dt;
}

void InputRecorder::Close() {
    if (!out_.is_open()) return;
    // The last frame always has its line, so a reader can tell a whole recording from one cut
    // short after any line.
    if (frames_ > 0 && (lines_.empty() || lastFrame_ != frames_)) {
        // The last input is repeated without its edges, which belong to their own frame. Clearing
        // any_ gets the line past Record's test for unchanged input.
        Input::Feed held = last_;
        held.pressed = held.released = false;
        any_ = false;
        Record(frames_, lastDt_, held);
    }
    out_ << "quorvane-replay 1 seed=" << seed_ << " frames=" << frames_ << "\n";
    for (auto& l : lines_)
        out_ << l << "\n";
    out_.close();
}

bool InputReplay::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the recording " + path;
        return false;
    }
    std::string header;
    std::getline(in, header);
    uint64_t seed = 0;
    long frames = 0;
    if (!ParseHeader(header, seed, frames)) {
        error = path + ":1: not a recording (expected \"quorvane-replay 1 seed=N frames=N\")";
        return false;
    }
    if (frames > kMaxFrames) {
        error = path + ":1: frames=" + std::to_string(frames) +
                " is more than a recording holds (" + std::to_string(kMaxFrames) +
                ", a day of play)";
        return false;
    }
    // From here on the old recording is replaced, and a failure further down leaves it partly
    // filled.
    seed_ = seed;
    frames_ = frames;
    entries_.clear();
    std::string line;
    long number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        std::istringstream s(line);
        Entry e{};
        int held = 0, pressed = 0, released = 0;
        // Frames must rise strictly, because At finds its entry by binary search.
        if (!(s >> e.frame >> e.dt >> held >> pressed >> released >> e.feed.position.x >>
              e.feed.position.y) ||
            e.frame < 1 || e.frame > frames_ || !(e.dt >= 0 && e.dt < 10) ||
            (!entries_.empty() && e.frame <= entries_.back().frame)) {
            error = path + ":" + std::to_string(number) + ": malformed frame line";
            return false;
        }
        e.feed.held = held != 0;
        e.feed.pressed = pressed != 0;
        e.feed.released = released != 0;
        entries_.push_back(e);
    }
    // A recording of 0 frames with no lines passes, as both numbers are 0.
    const long last = entries_.empty() ? 0 : entries_.back().frame;
    if (last != frames_) {
        error = path + ": the recording ends at frame " + std::to_string(last) + " of " +
                std::to_string(frames_) + " (cut short)";
        return false;
    }
    return true;
}

void InputReplay::At(long frame, Input::Feed& feed, double& dt) const {
    // The last entry at or before this frame; edges (press, release) belong to their frame only.
    auto it = std::upper_bound(entries_.begin(), entries_.end(), frame,
                               [](long f, const Entry& e) { return f < e.frame; });
    // With entries at 1, 3 and 4, frame 2 finds entry 3 and steps back to 1. A frame before the
    // first entry gets a default feed; one past the end keeps the last input.
    if (it == entries_.begin()) {
        feed = {};
        dt = 1.0 / 60.0;
        return;
    }
    --it;
    feed = it->feed;
    dt = it->dt;
    if (it->frame != frame) feed.pressed = feed.released = false;
}

}  // namespace qv
