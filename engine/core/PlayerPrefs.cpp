/*
 * Forwards preference calls to one PreferenceStore held by the current EngineContext, so the class
 * has no state of its own. Open has to come first: reads, writes and Save go through Store(),
 * which throws while the slot is empty, whereas Open, Close and IsOpen use the slot directly.
 */
#include "engine/core/PlayerPrefs.h"

#include <memory>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/EngineContext.h"

namespace Engine {

namespace {

// A type private to this file, which picks out its slot in the context.
struct OpenStore {
    std::unique_ptr<PreferenceStore> store;
};

std::unique_ptr<PreferenceStore>& Current() {
    return EngineContext::Current().Part<OpenStore>().store;
}

}  // namespace

void PlayerPrefs::Open(const std::filesystem::path& dataDir) {
    Current().reset();  // the old connection closes before the new one opens
    // If the constructor throws, the slot stays empty and IsOpen gives false.
    Current() = std::make_unique<PreferenceStore>(dataDir);
}

void PlayerPrefs::Close() { Current().reset(); }

bool PlayerPrefs::IsOpen() { return Current() != nullptr; }

PreferenceStore& PlayerPrefs::Store() {
    if (!Current()) throw std::logic_error("PlayerPrefs used before PlayerPrefs::Open");
    return *Current();
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }

void PlayerPrefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }

void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }

bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }

void PlayerPrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }

void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }

void PlayerPrefs::Save() {
    // Values still waiting are written before the application's flush. Where there are threads,
    // the checkpoint may still be running when this returns.
    Store().Save();
    Application::FlushPersistentData();
}

}  // namespace Engine
