// An audio clip: decoded sound data, shared by every source that plays it.
// Samples are interleaved and kept as the output plays them, 16-bit (a float s in [-1, 1]
// is kept as round(s × 32767), beyond ±1 clipped): half the memory of floats, and what
// is heard is the same to the sample. Length in seconds, frequency in Hz.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class AudioClip {
public:
    // Throws Engine::Exception unless channels >= 1, frequency > 0 and the sample count
    // is a whole number of frames.
    AudioClip(std::string name, const std::vector<float>& data, int channels, int frequency);
    // A clip of samples already kept as played (same checks).
    static std::shared_ptr<AudioClip> FromPcm(std::string name, std::vector<std::int16_t> pcm,
                                              int channels, int frequency);

    // Decodes a WAV, Ogg Vorbis or FLAC file held in memory (libsndfile); throws
    // Engine::Exception naming the clip when the bytes are not a sound it can read.
    static std::shared_ptr<AudioClip> Decode(std::span<const std::byte> bytes, std::string name);

    // Registers the loader for .wav, .ogg and .flac files with the resource loader, so
    // Resources::Load<AudioClip>("Sounds/hit") works. A clip is named after its file
    // ("hit"). Done once at start-up; calling again changes nothing.
    static void RegisterLoader();

    const std::string& Name() const { return name_; }
    float length() const;
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames (one sample per channel each).
    std::size_t samples() const { return pcm_.size() / static_cast<std::size_t>(channels_); }
    // The samples as kept, and as floats in [-1, 1] (a copy).
    const std::vector<std::int16_t>& pcm() const { return pcm_; }
    std::vector<float> data() const;

    // The 16-bit sample a float sample is kept as.
    static std::int16_t ToPcm(float sample);

private:
    struct KeptTag {};
    AudioClip(KeptTag, std::string name, std::vector<std::int16_t> pcm, int channels,
              int frequency);

    std::string name_;
    std::vector<std::int16_t> pcm_;
    int channels_;
    int frequency_;
};

}  // namespace Engine
