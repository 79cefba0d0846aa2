/*
 * Finds the SDK key while the provider is being constructed and keeps it for the provider's
 * lifetime. The constructor calls ReadSdkKeySetting, which picks one source, falls back on
 * ReadSettingsFile when the environment gives nothing, and checks the form of whatever it got.
 * Problems the code detects are logged and end in an empty key, so the provider is still made.
 */
#include "services/AdKeysXXX.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/JsonText.h"

namespace Vortil {

namespace {
// The settings file's key, or nothing when the file is absent. A file that is there but
// unreadable or without a string "maxSdkKey" is reported: a deployment mistake, not a
// key-less build.
std::optional<std::string> ReadSettingsFile() {
    namespace fs = std::filesystem;
    const fs::path path =
        fs::path(Engine::Application::persistentDataPath()) / AdKeysXXX::SettingsFileName;
    std::error_code ec;
    // The error_code overload keeps a failed lookup from throwing; it counts as an absent file.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that cannot be opened leaves the stream failed without end-of-file, which is what
    // this test catches.
    if (!in.good() && !in.eof()) {
        Engine::Debug::LogError(std::string("Ad settings: cannot read ") +
                                AdKeysXXX::SettingsFileName);
        return std::nullopt;
    }
    nlohmann::json json;
    try {
        json = Engine::ParseJsonText(text.str());
    } catch (const Engine::JsonTextError& e) {
        // The library's own message quotes the text it read, which may be the key.
        Engine::Debug::LogError(std::string("Ad settings: ") + AdKeysXXX::SettingsFileName +
                                " is not a JSON object (fault at line " + std::to_string(e.line()) +
                                ", column " + std::to_string(e.column()) + ")");
        return std::nullopt;
    }
    // Valid JSON need not be an object. Without this test an array would simply lack the member
    // and pass for a key-less setup with nothing logged.
    if (!json.is_object()) {
        Engine::Debug::LogError(std::string("Ad settings: ") + AdKeysXXX::SettingsFileName +
                                " is not a JSON object");
        return std::nullopt;
    }
    const auto it = json.find("maxSdkKey");
    if (it == json.end()) return std::nullopt;
    if (!it->is_string()) {
        Engine::Debug::LogError("Ad settings: maxSdkKey is not a string");
        return std::nullopt;
    }
    return it->get<std::string>();
}
}  // namespace

AdKeysXXX::AdKeysXXX() : maxSdkKey(ReadSdkKeySetting()) {}

void AdKeysXXX::Register() {
    // The factory runs at Instantiate, so registering reads no setting yet.
    AdKeys::RegisterProvider("AdKeysXXX", [] { return std::make_unique<AdKeysXXX>(); });
}

bool AdKeysXXX::IsWellFormedSdkKey(const std::string& key) {
    if (key.size() != SdkKeyLength) return false;
    // Explicit ASCII ranges keep the test independent of the locale, and bytes of non-ASCII
    // characters fail it.
    for (unsigned char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string AdKeysXXX::ReadSdkKeySetting() {
    std::optional<std::string> key;
    const char* source = EnvironmentVariable;
    // An empty variable counts as unset and lets the file be read. A malformed one does not: it is
    // reported below and the file is never consulted.
    if (const char* env = std::getenv(EnvironmentVariable); env && *env) {
        key = env;
    } else {
        key = ReadSettingsFile();
        source = SettingsFileName;
    }
    if (!key || key->empty()) return {};
    // The key itself never goes to the log.
    if (!IsWellFormedSdkKey(*key)) {
        Engine::Debug::LogError(std::string("Ad settings: the SDK key from ") + source +
                                " is not " + std::to_string(SdkKeyLength) +
                                " letters, digits, '_' or '-'; ignored");
        return {};
    }
    return *key;
}

}  // namespace Vortil
