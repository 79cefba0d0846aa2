#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace SoundGen {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

float Noise::Next() {
    // xorshift32: fast, good enough for audio noise, identical on every machine.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 2147483648.0 - 1.0);
}

float LowPass::Process(float x, float cutoff) {
    const float c = std::clamp(cutoff, 1.0f, kSampleRate * 0.45f);
    const float a = 1.0f - static_cast<float>(std::exp(-2.0 * kPi * c / kSampleRate));
    y_ += a * (x - y_);
    return y_;
}

float Oscillator::Next(float frequency) {
    const double p = phase_;
    phase_ += frequency / kSampleRate;
    phase_ -= std::floor(phase_);
    switch (wave_) {
        case Wave::Sine:
            return static_cast<float>(std::sin(2.0 * kPi * p));
        case Wave::Triangle:
            return static_cast<float>(4.0 * std::abs(p - 0.5) - 1.0);
        case Wave::Square:
            return p < 0.5 ? 1.0f : -1.0f;
        case Wave::Saw:
            return static_cast<float>(2.0 * p - 1.0);
    }
    return 0;
}

float Envelope(float t, float attack, float decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    const float d = (t - attack) / decay;
    if (d >= 1) return 0;
    // (1 - d)^3 falls like an exponential but really reaches zero.
    return (1 - d) * (1 - d) * (1 - d);
}

std::vector<float> Silence(float seconds) {
    return std::vector<float>(static_cast<std::size_t>(std::lround(seconds * kSampleRate)), 0.0f);
}

void Normalize(std::vector<float>& samples, float peak) {
    float largest = 0;
    for (float s : samples) largest = std::max(largest, std::abs(s));
    if (largest <= 0) return;
    const float k = peak / largest;
    for (float& s : samples) s *= k;
}

void Declick(std::vector<float>& samples, float seconds) {
    const std::size_t n =
        std::min(samples.size() / 2, static_cast<std::size_t>(seconds * kSampleRate));
    for (std::size_t i = 0; i < n; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(n);
        samples[i] *= k;
        samples[samples.size() - 1 - i] *= k;
    }
}

}  // namespace SoundGen
