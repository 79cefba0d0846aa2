/*
 * Generates and shapes audio samples, then levels whole buffers. Noise, oscillators and filters
 * carry state from call to call, so each voice needs its own instances, called once per sample in
 * order. Envelope is a pure function of time. The buffer functions work in place, and fades belong
 * before loudness matching because they change the level.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace SoundGen {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// A zero state would stay zero through every shift, which is why the constructor replaces seed 0
// with 1.
float Noise::Next() {
    // xorshift32: fast, good enough for audio noise, identical on every machine.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 2147483648.0 - 1.0);
}

float LowPass::Process(float x, float cutoff) {
    const float c = std::clamp(cutoff, 1.0f, kSampleRate * 0.45f);
    // The share of the gap to the input closed in one sample: about 0.08 at 300 Hz.
    const float a = 1.0f - static_cast<float>(std::exp(-2.0 * kPi * c / kSampleRate));
    y_ += a * (x - y_);
    return y_;
}

float Oscillator::Next(float frequency) {
    const double p = phase_;
    phase_ += frequency / kSampleRate;
    // Keeps only the fraction, so the phase stays small and precise over long sounds.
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
    // With a zero attack this branch is not taken, so nothing divides by zero.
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
    Declick(samples, seconds, seconds);
}

void Declick(std::vector<float>& samples, float fadeIn, float fadeOut) {
    const auto frames = [&](float seconds) {
        // Capping each fade at half the buffer keeps the two from overlapping in very short clips.
        return std::min(samples.size() / 2, static_cast<std::size_t>(seconds * kSampleRate));
    };
    const std::size_t in = frames(fadeIn), out = frames(fadeOut);
    for (std::size_t i = 0; i < in; ++i)
        samples[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < out; ++i)
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

float ShortTermRms(const std::vector<float>& samples, float window) {
    const std::size_t n = std::max<std::size_t>(1, static_cast<std::size_t>(window * kSampleRate));
    const std::size_t hop = std::max<std::size_t>(1, n / 10);
    double best = 0;
    for (std::size_t start = 0; start < samples.size(); start += hop) {
        const std::size_t end = std::min(samples.size(), start + n);
        double sum = 0;
        for (std::size_t i = start; i < end; ++i) sum += double(samples[i]) * samples[i];
        // Dividing by the full window even when fewer samples remain makes a sound shorter than
        // the window count as quieter.
        best = std::max(best, sum / static_cast<double>(n));
        // Later windows would hold only a part of this one.
        if (end == samples.size()) break;
    }
    return static_cast<float>(std::sqrt(best));
}

void MatchLoudness(std::vector<float>& samples, float targetRms, float ceiling) {
    const float rms = ShortTermRms(samples);
    float largest = 0;
    for (float s : samples) largest = std::max(largest, std::abs(s));
    if (rms <= 0 || largest <= 0) return;
    // The smaller gain wins: at RMS 0.1 and peak 0.8, a target of 0.178 asks for 1.78, but a
    // ceiling of 0.891 allows only about 1.11.
    const float k = std::min(targetRms / rms, ceiling / largest);
    for (float& s : samples) s *= k;
}

}  // namespace SoundGen
