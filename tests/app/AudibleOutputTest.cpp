// The whole process, heard: the game binary renders offscreen and plays the tutorial by
// itself on the real clock while OpenAL Soft writes its output device's mix to a wave
// file; what the file holds must be clearly audible.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "support/FileBytes.h"

#ifndef INKBLADE_EXE
#error "INKBLADE_EXE names the game binary"
#endif

namespace {

TEST(AudibleOutput, ARenderedSelfPlayedLevelIsHeardThroughTheDevice) {
    AppTesting::TempFolder folder;
    const auto wave = folder / "out.wav";
    const auto conf = folder / "alsoft.conf";
    {
        std::ofstream c(conf);
        c << "[general]\ndrivers=wave\n[wave]\nfile=" << wave.string() << "\n";
    }
    const std::string command =
        "ALSOFT_DRIVERS=wave ALSOFT_CONF='" + conf.string() +
        "' SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 '" INKBLADE_EXE
        "' --offscreen --autoplay --levels 1 --data-dir '" +
        (folder / "data").string() + "' > '" + (folder / "run.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << (folder / "run.log");

    const std::vector<std::byte> bytes = Testing::FileBytes(wave);
    ASSERT_GT(bytes.size(), 44u) << "no wave file was written";
    const auto clip = Engine::AudioClip::Decode(bytes, "out");
    ASSERT_NE(clip, nullptr);
    float peak = 0;
    for (float s : clip->data()) peak = std::max(peak, std::abs(s));
    const float peakDb = 20 * std::log10(std::max(peak, 1e-9f));
    std::printf("wave output: %.1f s, peak %.1f dBFS\n", clip->length(), peakDb);
    EXPECT_GT(peakDb, -40.0f);
    EXPECT_LT(peak, 0.99f) << "the mix reaches full scale";
}

}  // namespace
