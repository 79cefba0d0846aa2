#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/core/Exception.h"
#include "engine/resources/Resources.h"

namespace Engine {

namespace {

// libsndfile reads through these callbacks from a byte span.
struct MemoryFile {
    std::span<const std::byte> bytes;
    sf_count_t offset = 0;
};

sf_count_t Length(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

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

// Clips can be loaded from the start, like the loader's own asset types.
[[maybe_unused]] const bool registered = (AudioClip::RegisterLoader(), true);

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> data, int channels, int frequency)
    : name_(std::move(name)), data_(std::move(data)), channels_(channels), frequency_(frequency) {
    if (channels_ < 1) throw Exception("AudioClip needs at least one channel: " + name_);
    if (frequency_ <= 0) throw Exception("AudioClip frequency must be > 0: " + name_);
    if (data_.size() % static_cast<std::size_t>(channels_) != 0)
        throw Exception("AudioClip data is not a whole number of frames: " + name_);
}

float AudioClip::length() const {
    return static_cast<float>(static_cast<double>(samples()) / frequency_);
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const std::byte> bytes, std::string name) {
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

    std::vector<float> data(static_cast<std::size_t>(info.frames) *
                            static_cast<std::size_t>(info.channels));
    const sf_count_t read = sf_readf_float(sf, data.data(), info.frames);
    if (read < info.frames) {
        // Some encoders overstate the frame count; keep what was really there.
        if (sf_error(sf) != SF_ERR_NO_ERROR)
            throw Exception("can't decode audio clip " + name + ": " + sf_strerror(sf));
        data.resize(static_cast<std::size_t>(std::max<sf_count_t>(read, 0)) *
                    static_cast<std::size_t>(info.channels));
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(data), info.channels,
                                       info.samplerate);
}

void AudioClip::RegisterLoader() {
    if (Resources::HasLoader<AudioClip>()) return;
    Resources::RegisterLoader<AudioClip>(
        {".wav", ".ogg", ".flac"}, [](std::span<const std::byte> bytes, const std::string& file) {
            return Decode(bytes, std::filesystem::path(file).stem().string());
        });
}

}  // namespace Engine
