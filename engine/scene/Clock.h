// Where a frame's real time comes from: the machine's steady clock, or a virtual clock
// that advances by a fixed real step per frame (tests, headless runs, replays).
#pragma once

#include <chrono>

namespace Engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds of real time since the previous call (0 on the first).
    virtual double Advance() = 0;
    // The time until the next Advance is not counted (frames stopped on purpose).
    virtual void Skip() {}
};

class RealClock final : public Clock {
public:
    double Advance() override {
        const auto now = std::chrono::steady_clock::now();
        const double dt = started_ ? std::chrono::duration<double>(now - last_).count() : 0.0;
        started_ = true;
        last_ = now;
        return dt;
    }
    void Skip() override { started_ = false; }

private:
    bool started_ = false;
    std::chrono::steady_clock::time_point last_{};
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double step) : step_(step) {}
    double Advance() override { return step_; }
    double Step() const { return step_; }

private:
    double step_;
};

}  // namespace Engine
