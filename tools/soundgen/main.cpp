// soundgen: synthesises the game's sound clips and writes them into a folder.
// Usage: soundgen <output folder>
// Effects are short mono 16-bit WAV files; the music is a seamless stereo Ogg Vorbis loop.
// Everything is made from oscillators and seeded noise, so the output is reproducible.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/soundgen/Synth.h"

using namespace SoundGen;

namespace {

constexpr float kDt = 1.0f / kSampleRate;
// Every effect is brought to the same short-term loudness (-15 dBFS RMS), peaks kept
// under -1 dBFS; the music peaks lower still, since it plays under the effects.
constexpr float kEffectRms = 0.178f;
constexpr float kCeiling = 0.891f;
constexpr float kMusicPeak = 0.7f;

// The last steps of every effect: a 2 ms fade in and a 10 ms fade out (no clicks), then
// the shared loudness.
std::vector<float> Finish(std::vector<float> samples) {
    // The fades come first because they can lower the level that the next step measures.
    Declick(samples, 0.002f, 0.01f);
    MatchLoudness(samples, kEffectRms, kCeiling);
    return samples;
}

// Note 69 is 440 Hz and every 12 notes double the frequency, so note 57 gives 220 Hz.
float Midi(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// Exponential glide from `from` to `to` Hz over `seconds`, then held.
float Glide(float t, float from, float to, float seconds) {
    // Equal times give equal frequency ratios, so halfway from 170 to 50 Hz is about 92 Hz, not
    // 110. Both ends must be above zero.
    const float k = std::min(t / seconds, 1.0f);
    return from * std::pow(to / from, k);
}

// Renders `seconds` of mono sound, one sample at a time from `voice(t)`.
std::vector<float> Render(float seconds, const std::function<float(float)>& voice) {
    // The voice is called exactly once per sample in time order, which lets the callbacks below
    // advance their oscillators, noise and filters as they go.
    auto out = Silence(seconds);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = voice(static_cast<float>(i) * kDt);
    return out;
}

// A swish: a band of noise whose upper edge falls from 7000 to 900 Hz, with a quieter sine falling
// alongside it.
std::vector<float> Slash() {
    Noise noise(11);
    LowPass bright, dark;
    Oscillator ring(Wave::Sine);
    auto out = Render(0.28f, [&](float t) {
        const float n = noise.Next();
        // Subtracting the 300 Hz low-pass from the wider one leaves the band between them. Both
        // filters must get the same noise value, so it is drawn once above.
        const float band = bright.Process(n, Glide(t, 7000, 900, 0.24f)) - dark.Process(n, 300);
        const float edge = 0.25f * ring.Next(Glide(t, 2200, 700, 0.24f));
        return (band + edge) * Envelope(t, 0.006f, 0.25f);
    });
    return Finish(std::move(out));
}

// A sine dropping from 170 to 50 Hz gives the weight, and a filtered noise burst that is gone
// after about 50 ms gives the impact. Their sum may pass full scale here, since Finish rescales
// it.
std::vector<float> Hit() {
    Noise noise(23);
    LowPass crack;
    Oscillator body(Wave::Sine);
    auto out = Render(0.22f, [&](float t) {
        const float thump = body.Next(Glide(t, 170, 50, 0.15f)) * Envelope(t, 0.002f, 0.2f);
        const float click = crack.Process(noise.Next(), 2500) * Envelope(t, 0.001f, 0.05f);
        return thump + 1.5f * click;
    });
    return Finish(std::move(out));
}

// A falling square wave, its upper harmonics softened by the 4000 Hz filter, under a noise burst
// that lasts about 40 ms.
std::vector<float> Shot() {
    Noise noise(37);
    LowPass tone, burst;
    Oscillator zap(Wave::Square);
    auto out = Render(0.2f, [&](float t) {
        const float z =
            tone.Process(zap.Next(Glide(t, 950, 180, 0.16f)), 4000) * Envelope(t, 0.002f, 0.16f);
        const float b = burst.Process(noise.Next(), 5000) * Envelope(t, 0.001f, 0.04f);
        return 0.7f * z + b;
    });
    return Finish(std::move(out));
}

std::vector<float> Explosion() {
    // Different seeds keep the pops independent of the roar.
    Noise noise(41), sparks(43);
    LowPass roar, crackle;
    Oscillator rumble(Wave::Sine);
    auto out = Render(1.1f, [&](float t) {
        const float r =
            roar.Process(noise.Next(), Glide(t, 3200, 180, 0.9f)) * Envelope(t, 0.004f, 1.05f);
        const float low = rumble.Next(Glide(t, 75, 32, 0.6f)) * Envelope(t, 0.01f, 0.65f);
        // Sparse bright pops in the first half.
        const float s = sparks.Next();
        // With noise spread evenly over -1 to 1, about 0.4% of samples pass the threshold, some 44
        // in the half second before this envelope reaches zero. The zero attack starts them at
        // full level.
        const float pop = (std::abs(s) > 0.996f ? s : 0.0f) * Envelope(t, 0.0f, 0.5f);
        return 1.6f * r + 0.8f * low + crackle.Process(pop, 6000) * 1.2f;
    });
    return Finish(std::move(out));
}

// A short tune: (start seconds, length seconds, MIDI note) played by `wave`.
struct Note {
    // Tune reads start and length as seconds. BgmMain uses the same struct with both in beats,
    // which Loop::Tone converts.
    float start, length, pitch;
};

// Mixes the notes into one buffer by adding, so notes that share a start time sound as a chord.
// Each note gets fresh oscillators and a fresh filter, and whatever would run past the buffer's
// end is cut off.
std::vector<float> Tune(float seconds, const std::vector<Note>& notes, Wave wave, float cutoff,
                        float vibrato) {
    auto out = Silence(seconds);
    for (const Note& n : notes) {
        Oscillator osc(wave), sub(Wave::Triangle);
        LowPass lp;
        const auto first = static_cast<std::size_t>(n.start * kSampleRate);
        for (std::size_t i = first; i < out.size(); ++i) {
            const float t = static_cast<float>(i - first) * kDt;
            const float env = Envelope(t, 0.01f, n.length);
            // The envelope is also zero at the very first sample, so the time check keeps the note
            // from ending before it starts.
            if (t > 0.01f && env == 0) break;
            // Six swings a second; a vibrato of 0.012 moves the pitch by 1.2% either way, and 0
            // holds it steady.
            const float wobble = 1.0f + vibrato * std::sin(2.0f * 3.14159f * 6.0f * t);
            const float f = Midi(n.pitch) * wobble;
            // The triangle plays the same pitch at half level and bypasses the filter, which keeps
            // the fundamental full when the cutoff is low.
            out[i] += env * (lp.Process(osc.Next(f), cutoff) + 0.5f * sub.Next(f));
        }
    }
    return Finish(std::move(out));
}

std::vector<float> Win() {
    return Tune(1.3f,
                {{0.00f, 0.25f, 72},
                 {0.12f, 0.25f, 76},
                 {0.24f, 0.25f, 79},
                 {0.36f, 0.9f, 84},
                 {0.36f, 0.9f, 76}},
                Wave::Square, 3500, 0.0f);
}

// Four notes stepping down a semitone at a time, with a slight vibrato. The last is still fading
// when the 1.2 s buffer ends, and the fade out in Finish smooths that cut.
std::vector<float> Fail() {
    return Tune(1.2f, {{0.00f, 0.3f, 67}, {0.24f, 0.3f, 66}, {0.48f, 0.3f, 65}, {0.72f, 0.55f, 64}},
                Wave::Saw, 1400, 0.012f);
}

// Two sines an octave apart, the upper one at 0.3 of the level.
std::vector<float> Tap() {
    Oscillator tone(Wave::Sine), over(Wave::Sine);
    auto out = Render(0.07f, [&](float t) {
        return (tone.Next(1250) + 0.3f * over.Next(2500)) * Envelope(t, 0.002f, 0.06f);
    });
    return Finish(std::move(out));
}

// A music loop of `bars` bars of four beats of `beat` seconds, rendered into a ring so
// that tails crossing the end wrap to the start and the loop joins without a seam.
class Loop {
public:
    // The length is fixed here: 8 bars of 0.5 s beats make 16 s, or 352800 samples per channel.
    Loop(int bars, float beat)
        : beat_(beat),
          left_(Silence(static_cast<float>(bars) * 4 * beat)),
          right_(left_.size(), 0.0f) {}

    const float beat_;  // seconds

    // Adds one voice starting at `beat`; `pan` from -1 (left) to 1 (right).
    void Add(float beat, float seconds, float pan, const std::function<float(float)>& voice) {
        // The start position is in beats, while the voice's duration is in seconds.
        const auto first = static_cast<std::size_t>(std::lround(beat * beat_ * kSampleRate));
        const auto count = static_cast<std::size_t>(seconds * kSampleRate);
        // Equal-power panning: the squares of the two gains add up to 1, so a voice keeps its
        // power wherever it is placed. The centre gives about 0.71 on each side.
        const float l = std::sqrt(0.5f * (1 - pan)), r = std::sqrt(0.5f * (1 + pan));
        for (std::size_t i = 0; i < count; ++i) {
            const float s = voice(static_cast<float>(i) * kDt);
            // The modulo carries a tail past the end back to the start. A 2.1 s chord voice begun
            // at 14 s in a 16 s loop puts its last 0.1 s over the opening.
            left_[(first + i) % left_.size()] += l * s;
            right_[(first + i) % right_.size()] += r * s;
        }
    }

    void Tone(float beat, float beats, float pitch, Wave wave, float gain, float pan,
              float cutoff) {
        // The callback is held as a const, copyable function, so the state it changes lives behind
        // shared pointers: the lambda can advance it without being mutable, and copies of it share
        // one phase.
        auto osc = std::make_shared<Oscillator>(wave);
        auto lp = std::make_shared<LowPass>();
        const float length = beats * beat_;
        // The envelope reaches zero 0.26 s after the nominal length, so the extra 0.3 s lets the
        // note die away fully instead of being cut.
        Add(beat, length + 0.3f, pan, [=](float t) {
            return gain * Envelope(t, 0.01f, length + 0.25f) *
                   lp->Process(osc->Next(Midi(pitch)), cutoff);
        });
    }

    // Merges the two channels into left, right pairs, the order Write hands on for stereo. There
    // are no fades here, because a dip at the ends would be heard at every repeat.
    std::vector<float> Interleaved() {
        std::vector<float> out;
        out.reserve(left_.size() * 2);
        float largest = 0;
        for (std::size_t i = 0; i < left_.size(); ++i)
            largest = std::max({largest, std::abs(left_[i]), std::abs(right_[i])});
        // One gain taken from the louder channel's peak scales both, which preserves the panning.
        // A silent loop keeps a gain of 1 rather than dividing by zero.
        const float k = largest > 0 ? kMusicPeak / largest : 1.0f;
        for (std::size_t i = 0; i < left_.size(); ++i) {
            out.push_back(left_[i] * k);
            out.push_back(right_[i] * k);
        }
        return out;
    }

private:
    // Keep left_ declared before right_: members are initialised in this order, and the
    // constructor sizes right_ from left_.
    std::vector<float> left_, right_;
};

// The level's music: 8 bars at 120 beats a minute in A minor.
std::vector<float> BgmMain() {
    constexpr int kBars = 8;
    Loop loop(kBars, 0.5f);
    // One row per bar, as MIDI notes. Some chords are inverted so that the voices move only a few
    // notes between bars.
    const float chords[kBars][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62},
                                    {57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
    const float roots[kBars] = {45, 41, 48, 43, 45, 41, 48, 43};
    // Starts count beats from the top of the loop; the last note begins at 31 and lasts one beat,
    // filling the 8 × 4 = 32.
    const std::vector<Note> lead = {
        {0, 1, 76},     {1, .5f, 72},     {1.5f, .5f, 74},  {2, 1, 76},       {3, 1, 69},   // Am
        {4, 1, 72},     {5, .5f, 69},     {5.5f, .5f, 72},  {6, 1, 74},       {7, 1, 72},   // F
        {8, .5f, 67},   {8.5f, .5f, 72},  {9, 1, 76},       {10, 1, 79},      {11, 1, 76},  // C
        {12, 1.5f, 74}, {13.5f, .5f, 71}, {14, 1, 74},      {15, 1, 67},                    // G
        {16, 1, 81},    {17, .5f, 79},    {17.5f, .5f, 76}, {18, 1, 74},      {19, 1, 76},  // Am
        {20, 1, 72},    {21, .5f, 74},    {21.5f, .5f, 72}, {22, 2, 69},                    // F
        {24, .5f, 76},  {24.5f, .5f, 79}, {25, .5f, 76},    {25.5f, .5f, 72}, {26, 1, 74},
        {27, 1, 76},                                                      // C
        {28, 1, 74},    {29, 1, 71},      {30, 1, 67},      {31, 1, 71},  // G
    };
    for (int bar = 0; bar < kBars; ++bar) {
        const float b0 = bar * 4.0f;
        // Spreads the three chord notes across the stereo field at pans -0.4, 0 and 0.4.
        for (int v = 0; v < 3; ++v)
            loop.Tone(b0, 3.6f, chords[bar][v], Wave::Triangle, 0.07f, -0.4f + 0.4f * v, 2000);
        for (int e = 0; e < 8; ++e) {
            // Of the eight half-beat steps, numbers 2 and 6 jump up an octave, which puts the
            // leaps on the same beats as the noise hits below.
            const float pitch = roots[bar] + ((e % 4 == 2) ? 12.0f : 0.0f);
            loop.Tone(b0 + e * 0.5f, 0.4f, pitch, Wave::Saw, 0.22f, 0.0f, 700);
        }
        for (int beat = 0; beat < 4; ++beat) {
            const float at = b0 + beat;
            // Counting from 0, beats 0 and 2 get a kick, a sine dropping from 130 to 45 Hz; beats
            // 1 and 3 get noise over a 190 Hz triangle.
            if (beat % 2 == 0) {
                auto kick = std::make_shared<Oscillator>(Wave::Sine);
                loop.Add(at, 0.3f, 0.0f, [kick](float t) {
                    return 0.55f * Envelope(t, 0.002f, 0.25f) * kick->Next(Glide(t, 130, 45, 0.1f));
                });
            } else {
                // The bar and beat give every hit its own seed, 100 to 131 here and 500 to 531 for
                // the hats, so no two share the same noise yet each run repeats exactly.
                auto noise =
                    std::make_shared<Noise>(static_cast<std::uint32_t>(100 + bar * 4 + beat));
                auto body = std::make_shared<Oscillator>(Wave::Triangle);
                loop.Add(at, 0.2f, 0.1f, [noise, body](float t) {
                    return Envelope(t, 0.001f, 0.15f) *
                           (0.22f * noise->Next() + 0.15f * body->Next(190));
                });
            }
            auto hat = std::make_shared<Noise>(static_cast<std::uint32_t>(500 + bar * 4 + beat));
            auto lp = std::make_shared<LowPass>();
            // Half a beat late, so the hats fall between the drums.
            loop.Add(at + 0.5f, 0.06f, 0.3f, [hat, lp](float t) {
                const float n = hat->Next();
                // Noise minus its own low-passed copy leaves mainly the part above the cutoff.
                return 0.12f * Envelope(t, 0.001f, 0.05f) * (n - lp->Process(n, 6000));
            });
        }
    }
    for (const Note& n : lead)
        loop.Tone(n.start, n.length, n.pitch, Wave::Square, 0.13f, 0.15f, 2600);
    return loop.Interleaved();
}

// Under the win and fail overlays: 4 calm bars at 80 beats a minute, soft pads and a
// slow arpeggio in C major, no drums, so the cut from the level's music is clear.
std::vector<float> BgmScreen() {
    // Four bars of four 0.75 s beats make a 12 s loop.
    constexpr int kBars = 4;
    Loop loop(kBars, 0.75f);
    const float chords[kBars][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const float roots[kBars] = {48, 45, 41, 43};
    for (int bar = 0; bar < kBars; ++bar) {
        const float b0 = bar * 4.0f;
        for (int v = 0; v < 3; ++v)
            loop.Tone(b0, 3.8f, chords[bar][v], Wave::Triangle, 0.09f, -0.5f + 0.5f * v, 1500);
        loop.Tone(b0, 3.8f, roots[bar], Wave::Sine, 0.25f, 0.0f, 800);
        for (int e = 0; e < 8; ++e) {
            // Climbs the chord, repeats it an octave up, then starts again: the first bar plays
            // 60, 64, 67, 72, 76, 79, 60, 64.
            const float pitch = chords[bar][e % 3] + 12.0f * static_cast<float>(e / 3 % 2);
            loop.Tone(b0 + e * 0.5f, 0.45f, pitch, Wave::Sine, 0.08f, 0.3f, 3000);
        }
    }
    return loop.Interleaved();
}

// Writes interleaved samples to one file and returns false, with a message on stderr, if it cannot
// be opened or takes fewer frames than given.
bool Write(const std::filesystem::path& path, const std::vector<float>& samples, int channels,
           int format) {
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "soundgen: cannot write %s: %s\n", path.string().c_str(),
                     sf_strerror(nullptr));
        return false;
    }
    // Only Vorbis has this setting, and it must be made before the first samples are written.
    if ((format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS) {
        double quality = 0.25;
        sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    }
    // A frame is one sample for each channel, so a stereo buffer holds half as many frames as
    // floats.
    const auto frames =
        static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
    const bool ok = sf_writef_float(file, samples.data(), frames) == frames;
    sf_close(file);
    if (!ok) std::fprintf(stderr, "soundgen: short write to %s\n", path.string().c_str());
    return ok;
}

}  // namespace

// Exits with 2 on wrong usage, 1 if any file failed and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen <output folder>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    // An error here is not reported by itself; if the folder is unusable, opening the files in it
    // fails and Write says so.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);

    // Pairs a file name, without its extension, with the function that renders the clip.
    struct Effect {
        const char* name;
        std::vector<float> (*make)();
    };
    const Effect effects[] = {
        {"slash", Slash}, {"hit", Hit},   {"shot", Shot}, {"explosion", Explosion},
        {"win", Win},     {"fail", Fail}, {"tap", Tap}};
    bool ok = true;
    for (const Effect& e : effects)
        ok &= Write(dir / (std::string(e.name) + ".wav"), e.make(), 1,
                    SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    ok &= Write(dir / "bgm_main.ogg", BgmMain(), 2, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    ok &= Write(dir / "bgm_screen.ogg", BgmScreen(), 2, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    return ok ? 0 : 1;
}
