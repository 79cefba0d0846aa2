/*
 * Decodes sound files held in memory into interleaved 16-bit samples and hooks that decoding up to
 * the resource loader. The loader's callback calls Decode, which uses stb_vorbis and SDL in the
 * web build and libsndfile elsewhere. Both versions pass through floats, and ToPcm makes the
 * 16-bit values that are kept. The float constructor and FromPcm both end in the private
 * constructor, which checks the format.
 */
#include "engine/audio/AudioClip.h"

#ifdef __EMSCRIPTEN__
#include <SDL2/SDL.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>
#else
#include <sndfile.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Exception.h"
#include "engine/resources/Resources.h"

namespace Engine {

namespace {

#ifndef __EMSCRIPTEN__
// libsndfile reads through these callbacks from a byte span.
struct MemoryFile {
    // Borrowed, not copied: the caller's bytes must last until decoding ends.
    std::span<const std::byte> bytes;
    sf_count_t offset = 0;
};

sf_count_t Length(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

// Turns the request into a position from the start and holds it within [0, size], so Read gets no
// offset beyond the data. With 100 bytes and the offset at 90, SEEK_CUR by 20 lands on 100.
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(f->bytes.size());
    sf_count_t to = offset;
    if (whence == SEEK_CUR) to += f->offset;
    if (whence == SEEK_END) to += size;
    f->offset = std::clamp<sf_count_t>(to, 0, size);
    return f->offset;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(f->bytes.size());
    // Hands out only what is left: at offset 90 of 100, a request for 50 copies 10, and at the end
    // the result is 0.
    const sf_count_t n = std::clamp<sf_count_t>(size - f->offset, 0, count);
    if (n > 0) std::memcpy(out, f->bytes.data() + f->offset, static_cast<std::size_t>(n));
    f->offset += n;
    return n;
}

sf_count_t Write(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t Tell(void* user) {
    return static_cast<MemoryFile*>(user)->offset;
}

#endif

// Clips can be loaded from the start, like the loader's own asset types.
[[maybe_unused]] const bool registered = (AudioClip::RegisterLoader(), true);

}  // namespace

std::int16_t AudioClip::ToPcm(float sample) {
    // Clipping comes before scaling so the result fits 16 bits. 0.5 scales to 16383.5, which
    // lround takes away from zero to 16384; -1 gives -32767.
    return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

namespace {
std::vector<std::int16_t> ToPcmSamples(const std::vector<float>& data) {
    std::vector<std::int16_t> pcm(data.size());
    std::transform(data.begin(), data.end(), pcm.begin(),
                   [](float s) { return AudioClip::ToPcm(s); });
    return pcm;
}
}  // namespace

AudioClip::AudioClip(std::string name, const std::vector<float>& data, int channels, int frequency)
    : AudioClip(KeptTag{}, std::move(name), ToPcmSamples(data), channels, frequency) {}

std::shared_ptr<AudioClip> AudioClip::FromPcm(std::string name, std::vector<std::int16_t> pcm,
                                              int channels, int frequency) {
    // std::make_shared can't reach the private constructor, hence the plain new.
    return std::shared_ptr<AudioClip>(
        new AudioClip(KeptTag{}, std::move(name), std::move(pcm), channels, frequency));
}

AudioClip::AudioClip(KeptTag, std::string name, std::vector<std::int16_t> pcm, int channels,
                     int frequency)
    : name_(std::move(name)), pcm_(std::move(pcm)), channels_(channels), frequency_(frequency) {
    // The checks read the members because the parameters have been moved from. The channel check
    // must come before the remainder below, which divides by channels_. Five samples in two
    // channels leave a remainder of 1 and throw.
    if (channels_ < 1) throw Exception("AudioClip needs at least one channel: " + name_);
    if (frequency_ <= 0) throw Exception("AudioClip frequency must be > 0: " + name_);
    if (pcm_.size() % static_cast<std::size_t>(channels_) != 0)
        throw Exception("AudioClip data is not a whole number of frames: " + name_);
}

std::vector<float> AudioClip::data() const {
    std::vector<float> out(pcm_.size());
    // Divides by the same 32767 that ToPcm multiplies by, so a sample made by ToPcm survives the
    // trip to float and back unchanged.
    std::transform(pcm_.begin(), pcm_.end(), out.begin(),
                   [](std::int16_t s) { return static_cast<float>(s) / 32767.0f; });
    return out;
}

float AudioClip::length() const {
    // Dividing in double keeps a large frame count from being rounded first. 22050 frames at 44100
    // Hz give 0.5.
    return static_cast<float>(static_cast<double>(samples()) / frequency_);
}

#ifdef __EMSCRIPTEN__
// The web build has no libsndfile: Ogg Vorbis through stb_vorbis, WAV through SDL's loader.
std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const std::byte> bytes, std::string name) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    // Ogg data is told by its first four bytes, and the size test keeps memcmp inside the buffer.
    // Anything else is tried as WAV.
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) {
        int channels = 0, rate = 0;
        short* pcm = nullptr;
        const int frames = stb_vorbis_decode_memory(data, size, &channels, &rate, &pcm);
        if (frames < 0 || !pcm || channels < 1 || rate <= 0) {
            std::free(pcm);
            throw Exception("can't decode audio clip " + name + ": bad Ogg Vorbis data");
        }
        std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) *
                                          static_cast<std::size_t>(channels));
        // Dividing by 32768 brings the decoder's full range into [-1, 1) before ToPcm applies its
        // own scale: -32768 becomes -1 and is kept as -32767.
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = ToPcm(static_cast<float>(pcm[i]) / 32768.0f);
        std::free(pcm);
        return FromPcm(std::move(name), std::move(samples), channels, rate);
    }
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(data, size), 1, &spec, &buffer, &length))
        throw Exception("can't decode audio clip " + name + ": " + SDL_GetError());
    // Frees SDL's buffer on each way out from here, the throws below included.
    struct Freer {
        Uint8* buffer;
        ~Freer() { SDL_FreeWAV(buffer); }
    } freer{buffer};
    SDL_AudioCVT cvt{};
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels,
                          spec.freq) < 0)
        throw Exception("can't decode audio clip " + name + ": " + SDL_GetError());
    // SDL converts in place, so the buffer must hold len_mult times the source: 1000 bytes with a
    // len_mult of 4 take 4000.
    std::vector<Uint8> converted(static_cast<std::size_t>(length) *
                                 static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(converted.data(), buffer, length);
    cvt.buf = converted.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0)
        throw Exception("can't decode audio clip " + name + ": " + SDL_GetError());
    // len_cvt is filled in by the conversion; when none was needed the bytes are already floats
    // and the loaded length stands.
    const std::size_t bytesOut = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
    std::vector<float> samples(bytesOut / sizeof(float));
    std::memcpy(samples.data(), converted.data(), samples.size() * sizeof(float));
    // Drops a partial last frame, which the constructor would reject: 7 samples in 2 channels
    // become 6.
    samples.resize(samples.size() - samples.size() % spec.channels);
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), spec.channels,
                                       spec.freq);
}
#else
std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const std::byte> bytes, std::string name) {
    // libsndfile reads through a pointer to this object until the handle is closed. It is declared
    // before closer, so it is destroyed after it.
    MemoryFile file{bytes};
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf) throw Exception("can't decode audio clip " + name + ": " + sf_strerror(nullptr));
    struct Closer {
        SNDFILE* sf;
        ~Closer() { sf_close(sf); }
    } closer{sf};
    if (info.channels < 1 || info.samplerate <= 0 || info.frames < 0)
        throw Exception("can't decode audio clip " + name + ": bad format");

    // Decoded as floats a block at a time and kept as the 16-bit samples played: the whole
    // clip never exists as floats.
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<std::int16_t> pcm;
    // The header's frame count is a claim, not a promise: room is made for at most what
    // a file of this size plausibly holds (a few samples a byte) and the rest grows as read.
    const auto claimed = static_cast<std::uint64_t>(info.frames) * channels;
    pcm.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(claimed, bytes.size() * 4u)));
    constexpr sf_count_t blockFrames = 4096;
    std::vector<float> block(static_cast<std::size_t>(blockFrames) * channels);
    // Progress counts the frames really read, and a failed read counts as none.
    for (sf_count_t done = 0; done < info.frames;) {
        const sf_count_t want = std::min(blockFrames, info.frames - done);
        const sf_count_t read = sf_readf_float(sf, block.data(), want);
        for (std::size_t i = 0;
             i < static_cast<std::size_t>(std::max<sf_count_t>(read, 0)) * channels; ++i)
            pcm.push_back(ToPcm(block[i]));
        done += std::max<sf_count_t>(read, 0);
        if (read < want) {
            // Some encoders overstate the frame count; keep what was really there.
            if (sf_error(sf) != SF_ERR_NO_ERROR)
                throw Exception("can't decode audio clip " + name + ": " + sf_strerror(sf));
            break;
        }
    }
    pcm.shrink_to_fit();
    return FromPcm(std::move(name), std::move(pcm), info.channels, info.samplerate);
}

#endif

void AudioClip::RegisterLoader() {
    // Static initialisation, the AudioSystem constructor and RegisterAudioTypes all call this, so
    // later calls must find the loader and leave.
    if (Resources::HasLoader<AudioClip>()) return;
    Resources::RegisterLoader<AudioClip>(
        {".wav", ".ogg", ".flac"}, [](std::span<const std::byte> bytes, const std::string& file) {
            return Decode(bytes, std::filesystem::path(file).stem().string());
        });
}

}  // namespace Engine
