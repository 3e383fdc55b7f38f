#include "engine/app/input_recording.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace qv {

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
    any_ = true;
    last_ = feed;
    lastDt_ = dt;
}

void InputRecorder::Close() {
    if (!out_.is_open()) return;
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
    unsigned long long seed = 0;
    long frames = 0;
    if (std::sscanf(header.c_str(), "quorvane-replay 1 seed=%llu frames=%ld", &seed, &frames) !=
            2 ||
        frames < 0) {
        error = path + ":1: not a recording (expected \"quorvane-replay 1 seed=N frames=N\")";
        return false;
    }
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
    return true;
}

void InputReplay::At(long frame, Input::Feed& feed, double& dt) const {
    // The last entry at or before this frame; edges (press, release) belong to their frame only.
    auto it = std::upper_bound(entries_.begin(), entries_.end(), frame,
                               [](long f, const Entry& e) { return f < e.frame; });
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
