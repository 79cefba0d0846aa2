// A tiny synthesiser for the game's clips: oscillators, envelopes, a one-pole filter
// and a seeded noise source, rendering into float buffers at a fixed sample rate.
// Time in seconds, frequency in Hz, amplitude linear (-1..1).
#pragma once

#include <cstdint>
#include <vector>

namespace SoundGen {

inline constexpr int kSampleRate = 22050;

// Deterministic white noise, so the same program always writes the same files.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next();  // uniform in [-1, 1)

private:
    std::uint32_t state_;
};

// One-pole low-pass; `cutoff` may change every sample (for sweeps).
class LowPass {
public:
    float Process(float x, float cutoff);

private:
    float y_ = 0;
};

enum class Wave { Sine, Triangle, Square, Saw };

// Phase-continuous oscillator; frequency may change every sample.
class Oscillator {
public:
    explicit Oscillator(Wave wave) : wave_(wave) {}
    float Next(float frequency);

private:
    Wave wave_;
    double phase_ = 0;  // 0..1
};

// Linear attack, exponential-looking decay reaching ~0 at `attack + decay`.
float Envelope(float t, float attack, float decay);

// A mono buffer of `seconds` of silence.
std::vector<float> Silence(float seconds);

// Scales the buffer so that its largest magnitude is `peak`.
void Normalize(std::vector<float>& samples, float peak);

// Short linear fades at both ends, so no clip starts or stops with a click.
void Declick(std::vector<float>& samples, float seconds);
void Declick(std::vector<float>& samples, float fadeIn, float fadeOut);

// The loudness a listener hears from a short sound: the largest RMS over any window of
// `window` seconds (a sliding window, in steps of a tenth of it).
float ShortTermRms(const std::vector<float>& samples, float window = 0.05f);

// Scales the buffer to `targetRms` short-term loudness, so effects sound equally loud,
// but never past `ceiling` peak (linear), which keeps every clip below full scale.
void MatchLoudness(std::vector<float>& samples, float targetRms, float ceiling);

}  // namespace SoundGen
