/*
 * Checks how sound files become clips and how clips hold their samples. Encode writes a known sine
 * with libsndfile and returns the bytes, and AudioClip::Decode turns them back, so shape and
 * values can be compared with the formula. Other tests build clips straight from samples, damage
 * the bytes on purpose, or read the game's own sounds from disk and through the resource loader,
 * which has to be registered before it is used.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Exception.h"
#include "engine/resources/Resources.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

using Engine::AudioClip;

namespace {

// Encodes `frames` frames of a ramp with libsndfile and returns the file's bytes. The file
// goes into a folder of its own: tests run side by side encode the same shapes.
std::vector<std::byte> Encode(int format, int channels, int rate, int frames) {
    const Testing::TempFolder folder;
    const auto path = folder / "ramp.snd";
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = rate;
    // When writing, libsndfile takes the format, channels and rate from info, so these are filled
    // in before the call.
    SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<float> data(static_cast<std::size_t>(frames * channels));
    // The index counts single values, not frames, so in a stereo file the wave runs across both
    // channels. The amplitude of 0.5 stays clear of clipping.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    // This call counts in frames; the number of values would be too large by a factor of the
    // channel count.
    sf_writef_float(f, data.data(), frames);
    // Closing completes the file, so the bytes are read only afterwards.
    sf_close(f);
    return Testing::FileBytes(path);
}

}  // namespace

TEST(AudioClipTest, DecodesEachSupportedFormatWithItsShape) {
    struct Case {
        const char* what;
        int format, channels, rate, frames;
        bool lossless;
    };
    const Case cases[] = {
        {"wav 16-bit mono", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 2205, true},
        {"wav float stereo", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 4800, true},
        {"flac stereo", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, 4410, true},
        {"ogg vorbis mono", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050, 11025, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto clip = AudioClip::Decode(Encode(c.format, c.channels, c.rate, c.frames), "ramp");
        EXPECT_EQ(clip->Name(), "ramp");
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.rate);
        EXPECT_EQ(clip->samples(), static_cast<std::size_t>(c.frames));
        EXPECT_NEAR(clip->length(), static_cast<float>(c.frames) / static_cast<float>(c.rate),
                    1e-6);
        ASSERT_EQ(clip->data().size(), static_cast<std::size_t>(c.frames * c.channels));
        if (c.lossless) {
            // Value 40 is 0.5 × sin(0.05 × 40) = 0.5 × sin(2); in the stereo files it is the first
            // channel of frame 20. Vorbis is lossy, so its values are not compared.
            EXPECT_NEAR(clip->data()[40], 0.5f * std::sin(2.0f), 1e-3);
        }
    }
}

TEST(AudioClipTest, SamplesAreKeptAsTheOutputPlaysThemClippedAtFullScale) {
    struct Case {
        float sample;
        std::int16_t kept;
    };
    // Samples are scaled by 32767 and rounded: 0.5 gives 16383.5, kept as 16384, and 0.4 of a step
    // becomes 0 while 0.6 becomes 1. Anything beyond ±1 is held at ±32767, so -32768 does not
    // occur here.
    const Case cases[] = {{0.0f, 0},         {0.5f, 16384},      {-0.5f, -16384}, {1.0f, 32767},
                          {-1.0f, -32767},   {1.5f, 32767},      {-2.0f, -32767}, {0.4f / 32767, 0},
                          {0.6f / 32767, 1}, {-0.6f / 32767, -1}};
    std::vector<float> samples;
    for (const Case& c : cases) samples.push_back(c.sample);
    const AudioClip clip("table", samples, 2, 8000);
    ASSERT_EQ(clip.pcm().size(), std::size(cases));
    // samples() counts frames: ten values in two channels make five.
    EXPECT_EQ(clip.samples(), std::size(cases) / 2);
    const std::vector<float> back = clip.data();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(clip.pcm()[i], cases[i].kept) << cases[i].sample;
        // Rounding costs at most half a step, and clipped values come back as ±1.
        EXPECT_NEAR(back[i], std::clamp(cases[i].sample, -1.0f, 1.0f), 0.5f / 32767) << i;
    }
    // A decoded file's samples are kept the same way, however long the file.
    const auto bytes = Encode(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 8000, 10000);
    const auto decoded = AudioClip::Decode(bytes, "long");
    ASSERT_EQ(decoded->samples(), 10000u);
    // The first, the last and the two values on either side of index 4096, where a sample lost or
    // doubled at such a block edge would show.
    for (std::size_t i : {std::size_t{0}, std::size_t{4095}, std::size_t{4096}, std::size_t{9999}})
        EXPECT_EQ(decoded->pcm()[i],
                  AudioClip::ToPcm(0.5f * std::sin(0.05f * static_cast<float>(i))))
            << i;
}

TEST(AudioClipTest, RefusesBytesThatAreNoSoundNamingTheClip) {
    // No bytes at all, a RIFF header cut short, and 500 equal bytes with no known signature.
    const std::vector<std::vector<std::byte>> inputs = {
        {},
        {std::byte('R'), std::byte('I'), std::byte('F'), std::byte('F'), std::byte(0),
         std::byte(1)},
        std::vector<std::byte>(500, std::byte(0x5a)),
    };
    for (const auto& bytes : inputs) {
        try {
            AudioClip::Decode(bytes, "Sounds/broken");
            ADD_FAILURE() << "decoded " << bytes.size() << " bytes of garbage";
        } catch (const Engine::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("Sounds/broken"), std::string::npos) << e.what();
        }
    }
}

TEST(AudioClipTest, AHeaderThatOverstatesItsLengthGivesWhatIsThere) {
    // A FLAC header may claim up to 2^36 frames; what decodes is what the file holds, and the
    // claim must not be taken as the size of the clip to make room for.
    auto bytes = Encode(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, 4410);
    ASSERT_GT(bytes.size(), 26u);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 4), "fLaC");
    // The total sample count: the low four bits of byte 21 and bytes 22 to 25.
    bytes[21] |= std::byte{0x0f};
    for (std::size_t i = 22; i < 26; ++i) bytes[i] = std::byte{0xff};
    const auto clip = AudioClip::Decode(bytes, "overstated");
    // The 4410 frames really present are returned, and the false claim is not treated as an error.
    EXPECT_EQ(clip->samples(), 4410u);
    EXPECT_NEAR(clip->data()[40], 0.5f * std::sin(2.0f), 1e-3);
}

TEST(AudioClipTest, ConstructorRefusesAnImpossibleShape) {
    struct Case {
        std::size_t values;
        int channels, frequency;
    };
    // No channels, a rate of zero, a negative rate, and nine values that cannot be divided into
    // stereo frames.
    for (const auto& c : {Case{10, 0, 44100}, Case{10, 1, 0}, Case{10, 1, -5}, Case{9, 2, 44100}}) {
        EXPECT_THROW(AudioClip("x", std::vector<float>(c.values), c.channels, c.frequency),
                     Engine::Exception)
            << c.values << " values, " << c.channels << " channels, " << c.frequency << " Hz";
    }
    // An empty clip is a valid shape, with a length of exactly 0.
    EXPECT_EQ(AudioClip("empty", {}, 2, 44100).length(), 0.0f);
}

TEST(AudioClipTest, TheGamesClipsDecodeAsShortSoundsAndALongerStereoLoop) {
    const std::filesystem::path dir = std::filesystem::path(INKBLADE_RESOURCE_DIR) / "Sounds";
    for (const char* name : {"slash", "hit", "shot", "explosion", "win", "fail", "tap"}) {
        SCOPED_TRACE(name);
        auto clip = AudioClip::Decode(Testing::FileBytes(dir / (std::string(name) + ".wav")), name);
        EXPECT_GT(clip->length(), 0.03f);
        EXPECT_LT(clip->length(), 2.0f);
        float peak = 0;
        for (float s : clip->data()) peak = std::max(peak, std::abs(s));
        // A file that decodes to silence or near silence would pass the length checks but fail
        // here.
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 1.0f);
    }
    auto music = AudioClip::Decode(Testing::FileBytes(dir / "bgm_main.ogg"), "bgm_main");
    EXPECT_EQ(music->channels(), 2);
    EXPECT_GT(music->length(), 8.0f);
}

TEST(AudioClipTest, TheResourceLoaderFindsClipsByPathWithoutExtension) {
    AudioClip::RegisterLoader();
    auto wav = Engine::Resources::Load<AudioClip>("Sounds/hit");
    auto ogg = Engine::Resources::Load<AudioClip>("Sounds/bgm_main");
    ASSERT_NE(wav, nullptr);
    ASSERT_NE(ogg, nullptr);
    // The loader names a clip by the last part of its path, whereas Decode keeps the name it is
    // given.
    EXPECT_EQ(wav->Name(), "hit");
    EXPECT_EQ(ogg->Name(), "bgm_main");
    // Equal pointers: a second load returns the clip already held by wav instead of decoding the
    // file again.
    EXPECT_EQ(Engine::Resources::Load<AudioClip>("Sounds/hit"), wav);  // shared while held
    // An unknown path gives null, while bytes that cannot be decoded throw.
    EXPECT_EQ(Engine::Resources::Load<AudioClip>("Sounds/none"), nullptr);
}
