// The shipped effect clips sound finished: no clip reaches full scale, none starts or ends
// with a jump (a click), every one reaches its peak quickly, and they are equally loud.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "engine/audio/AudioClip.h"

namespace {

// Reads the whole file as raw bytes and hands them to the decoder. A file that cannot be opened
// gives an empty byte vector here, not an error, so the caller must check the returned clip.
std::shared_ptr<Engine::AudioClip> LoadClip(const std::string& name) {
    const auto file = std::filesystem::path(App::GameHost::DefaultResourceRoot()) / "Sounds" / name;
    std::ifstream in(file, std::ios::binary);
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes(chars.size());
    std::transform(chars.begin(), chars.end(), bytes.begin(),
                   [](char c) { return static_cast<std::byte>(c); });
    return Engine::AudioClip::Decode(bytes, name);
}

// The floor of 1e-9 keeps log10 away from zero, so silence reads as -180 dB instead of minus
// infinity; 0.5 gives about -6 dB.
float Db(float linear) {
    return 20 * std::log10(std::max(linear, 1e-9f));
}

// The largest RMS over 50 ms windows: the loudness of a short sound.
float ShortTermRms(const std::vector<float>& s, int frequency) {
    // At 44100 Hz the window is 2205 samples and the hop 220, so neighbouring windows overlap by
    // about nine tenths. The frequency must be at least 200 Hz, or the hop is zero and the loop
    // cannot advance. A clip shorter than one window yields 0.
    const std::size_t n = static_cast<std::size_t>(frequency / 20), hop = n / 10;
    double best = 0;
    for (std::size_t start = 0; start + n <= s.size(); start += hop) {
        double sum = 0;
        for (std::size_t i = start; i < start + n; ++i) sum += double(s[i]) * s[i];
        best = std::max(best, sum / static_cast<double>(n));
    }
    return static_cast<float>(std::sqrt(best));
}

TEST(SoundClips, EffectsStayUnderFullScaleStartAndEndQuietlyAttackFastAndMatchInLoudness) {
    const char* effects[] = {"slash", "hit", "shot", "explosion", "win", "fail", "tap"};
    std::vector<float> loudness;
    for (const char* name : effects) {
        SCOPED_TRACE(name);
        const auto clip = LoadClip(std::string(name) + ".wav");
        ASSERT_NE(clip, nullptr);
        const std::vector<float>& s = clip->data();
        ASSERT_GT(s.size(), 100u);
        float peak = 0;
        std::size_t peakAt = 0;
        // The strict comparison keeps the first sample that reaches the peak, so a later equal one
        // does not count as a slow attack.
        for (std::size_t i = 0; i < s.size(); ++i)
            if (std::abs(s[i]) > peak) peak = std::abs(s[i]), peakAt = i;
        // -0.9 dB is about 0.90 of full scale.
        EXPECT_LE(Db(peak), -0.9f);
        EXPECT_LT(std::abs(s.front()), 0.01f);
        EXPECT_LT(std::abs(s.back()), 0.01f);
        EXPECT_LT(static_cast<float>(peakAt) / static_cast<float>(clip->frequency()), 0.4f)
            << "a slow attack";
        loudness.push_back(Db(ShortTermRms(s, clip->frequency())));
    }
    // Comparing only the extremes bounds the difference between every pair of clips.
    const auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
    EXPECT_LT(*loudest - *quietest, 3.0f)
        << "loudest " << *loudest << " dB, quietest " << *quietest;
}

}  // namespace
