// The configuration side of FirebaseWrapper: the cache file, the map and its getters.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "analytics/FirebaseWrapper.h"
#include "analytics/SaveDataPathUtil.h"
#include "analytics/Utf8Text.h"
#include "analytics/WholeFile.h"
#include "engine/core/Debug.h"
#include "engine/core/JsonText.h"

namespace Vortil {
namespace {

// A cache this system did not write still loads: a missing or null "items" is an empty
// list, a null or missing "stringValue" the empty text, a number or bool value its JSON
// text, extra members are ignored, and a key seen twice keeps its first value. Items
// that cannot be read at all (no text key) are skipped with a warning.
FirebaseWrapper::ConfigData ReadConfigData(const nlohmann::json& root, const std::string& path) {
    // The only shape problem that throws here; the ones below cost at most the list or a single
    // item.
    if (!root.is_object()) throw std::runtime_error(fmt::format("{}: not a JSON object", path));
    FirebaseWrapper::ConfigData data;
    std::unordered_set<std::string> seen;
    const auto items = root.find("items");
    if (items == root.end() || items->is_null()) return data;
    if (!items->is_array()) {
        Engine::Debug::LogWarning(
            fmt::format("{}: \"items\" is not a list; no configuration read", path));
        // An empty result rather than an exception, so the caller treats the cache as loaded, with
        // no keys.
        return data;
    }
    for (std::size_t i = 0; i < items->size(); ++i) {
        const nlohmann::json& item = (*items)[i];
        const auto key = item.is_object() ? item.find("key") : item.end();
        // The tests run left to right: the iterator may be dereferenced only once it is known not
        // to be the end.
        if (!item.is_object() || key == item.end() || !key->is_string()) {
            Engine::Debug::LogWarning(
                fmt::format("{}: item {} has no text \"key\"; skipped", path, i));
            continue;
        }
        std::string value;
        // A missing or null value leaves the text empty and keeps the item. The number 5 becomes
        // "5" and the bool true becomes "true", which the typed getters can read; an object or
        // array has no such text, so its item is skipped.
        if (const auto v = item.find("stringValue"); v != item.end() && !v->is_null()) {
            if (v->is_string()) {
                value = v->get<std::string>();
            } else if (v->is_primitive()) {
                value = v->dump();
            } else {
                Engine::Debug::LogWarning(
                    fmt::format("{}: item {} has no text \"stringValue\"; skipped", path, i));
                continue;
            }
        }
        const std::string& name = key->get_ref<const std::string&>();
        // The key is recorded only once its value has been accepted. If the first item for "a"
        // holds an array and the second holds "x", the first is skipped without claiming the key
        // and "a" loads as "x".
        if (!seen.insert(name).second) {
            Engine::Debug::LogWarning(
                fmt::format("{}: key \"{}\" occurs again; the first is kept", path, name));
            continue;
        }
        data.items.push_back({name, std::move(value)});
    }
    return data;
}

// Accepts neither a sign, a space, a decimal point nor an exponent, and rejects the empty text.
// "007" passes, while "-7" and "1.5" do not.
bool IsDigitRun(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string FirebaseWrapper::MakeDefaultCachePath() {
    return SaveDataPathUtil::MakeFullPath(CacheFileName);
}

// Turns a failed read or parse into a log entry and an empty result, so a bad cache does not make
// the wrapper's constructor throw. A missing file gets a warning only; other failures are logged
// as exceptions.
std::optional<FirebaseWrapper::ConfigData> FirebaseWrapper::LoadCachedRemoteConfig(
    const std::string& path) {
    try {
        const std::vector<std::uint8_t> bytes = WholeFile::Read(path);
        // The view borrows from bytes, which stays alive through the call; the returned data owns
        // its strings.
        return ReadConfigCache(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
    } catch (const std::system_error& e) {
        if (e.code() == std::errc::no_such_file_or_directory) {
            Engine::Debug::LogWarning(e.what());  // the first run has no cache yet
        } else {
            Engine::Debug::LogException(e);
        }
    } catch (...) {
        Engine::Debug::LogException(std::current_exception());
    }
    return std::nullopt;
}

FirebaseWrapper::ConfigData FirebaseWrapper::ReadConfigCache(std::string_view text,
                                                             const std::string& path) {
    nlohmann::json root;
    try {
        root = Engine::ParseJsonText(text);
    } catch (const Engine::JsonTextError& e) {
        throw std::runtime_error(fmt::format("{}: cannot parse the cache: {}", path, e.what()));
    }
    // Kept apart from the parsing above so that each kind of failure gets its own message. The
    // "not a JSON object" error is no nlohmann exception, so it passes through unchanged, with the
    // path already in it.
    try {
        return ReadConfigData(root, path);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(
            fmt::format("{}: {}", path, Engine::detail::JsonLibraryProblem(e.what())));
    }
}

bool FirebaseWrapper::LoadCachedRemoteConfig() {
    const std::optional<ConfigData> data = LoadCachedRemoteConfig(remoteConfigCachePath);
    // Returning before the apply step leaves the map as it was when the cache cannot be read.
    if (!data) return false;
    ApplyCachedRemoteConfigData(*data);
    DumpRemoteConfig(data->items);
    return true;
}

// Rebuilds the list and its index together, because each index entry must point at its own item in
// config.
void FirebaseWrapper::ApplyCachedRemoteConfigData(const ConfigData& data) {
    config.clear();
    configIndex.clear();
    for (const ConfigDataItem& item : data.items) {
        // The size before the push is the position the item will take. For keys a, b, a the index
        // becomes a to 0 and b to 1; the second a is refused by emplace and so not pushed, which
        // keeps the positions aligned.
        if (configIndex.emplace(item.key, config.size()).second) config.push_back(item);
    }
}

void FirebaseWrapper::DumpRemoteConfig(const std::vector<ConfigDataItem>& items) {
    std::string sb = "[Fireabse.RemoteConfig]\n";
    for (const ConfigDataItem& item : items) DumpRemoteConfig(sb, item);
    Engine::Debug::Log(sb);
}

void FirebaseWrapper::DumpRemoteConfig(std::string& sb, const ConfigDataItem& item) {
    bool cut = false;
    // Limits each value's share of the log: a value of 40 ASCII letters shows its first 32
    // followed by "...".
    const std::string shown = Utf8Text::CutToUtf16Units(item.stringValue, DumpValueUnits, &cut);
    sb += fmt::format("\t{} = {}{}\n", item.key, shown, cut ? "..." : "");
}

// Gives null for an unknown key. The pointer refers into config, so it must not be kept across a
// call that rebuilds the list.
const FirebaseWrapper::ConfigDataItem* FirebaseWrapper::FindConfig(const std::string& key) const {
    const auto found = configIndex.find(key);
    return found == configIndex.end() ? nullptr : &config[found->second];
}

bool FirebaseWrapper::GetConfig(const std::string& key, bool& value) const {
    value = false;
    const ConfigDataItem* item = FindConfig(key);
    if (!item) return false;
    std::string lower = item->stringValue;
    // Maps ASCII letters only, so the result does not depend on the locale; "TRUE" and "True" both
    // match below.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (lower == "true") {
        value = true;
        return true;
    }
    // The value is already false here, so only the return tells a real "false" from other text
    // such as "1".
    return lower == "false";
}

bool FirebaseWrapper::GetConfigBool(const std::string& key, bool defaultValue) const {
    bool value = false;
    // Text that is neither "true" nor "false" also gives the default, unlike the number getters,
    // which use it only for a missing key.
    return GetConfig(key, value) ? value : defaultValue;
}

bool FirebaseWrapper::GetConfig(const std::string& key, int& value) const {
    value = 0;
    const ConfigDataItem* item = FindConfig(key);
    if (!item) return false;
    const std::string& text = item->stringValue;
    std::int64_t parsed = 0;
    if (IsDigitRun(text)) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // Beyond 64 bits the parse fails and the value stays 0; within, the low 32 bits.
        if (error == std::errc() && end == text.data() + text.size()) {
            // Keeps the low 32 bits and reads them as signed: "4294967297" gives 1 and
            // "3000000000" gives -1294967296.
            value =
                static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(parsed)));
        }
    }
    // Reports that the key is present, not that its text was a number.
    return true;
}

int FirebaseWrapper::GetConfigInt(const std::string& key, int defaultValue) const {
    int value = 0;
    // A present key with the text "abc" gives 0 here, not the default.
    return GetConfig(key, value) ? value : defaultValue;
}

bool FirebaseWrapper::GetConfig(const std::string& key, float& value) const {
    value = 0;
    const ConfigDataItem* item = FindConfig(key);
    if (!item) return false;
    const std::string& text = item->stringValue;
    float parsed = 0;
    // The digit test comes first because from_chars would also accept forms such as "1.5" or "1e3"
    // for a float. Here "1.5" reads as 0, as does a digit run too large for a float.
    if (IsDigitRun(text)) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        if (error == std::errc() && end == text.data() + text.size()) value = parsed;
    }
    return true;
}

float FirebaseWrapper::GetConfigFloat(const std::string& key, float defaultValue) const {
    float value = 0;
    return GetConfig(key, value) ? value : defaultValue;
}

bool FirebaseWrapper::GetConfig(const std::string& key, std::optional<std::string>& value) const {
    // Cleared first so that a missing key does not leave the caller's old text in place; a present
    // key with empty text gives an empty string, not an empty optional.
    value.reset();
    const ConfigDataItem* item = FindConfig(key);
    if (!item) return false;
    value = item->stringValue;
    return true;
}

std::optional<std::string> FirebaseWrapper::GetConfigString(
    const std::string& key, std::optional<std::string> defaultValue) const {
    const ConfigDataItem* item = FindConfig(key);
    return item ? std::optional<std::string>(item->stringValue) : defaultValue;
}

void FirebaseWrapper::SaveCache() {
    // The ordered variant writes members in the order they are added, so "key" comes before
    // "stringValue" and "overrideEnabled" before "items".
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const ConfigDataItem& item : config)
        items.push_back({{"key", item.key}, {"stringValue", item.stringValue}});
    const nlohmann::ordered_json data = {{"overrideEnabled", false}, {"items", std::move(items)}};
    // The text is built here, so later changes to the map do not affect this write. With the
    // replace handler, invalid UTF-8 in a value is written as the replacement character instead of
    // making dump throw. The callback captures nothing, so it can run after the wrapper is gone.
    fileWriter.SaveAsync(remoteConfigCachePath,
                         data.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
                         [](std::exception_ptr error) {
                             if (error) Engine::Debug::LogException(error);
                         });
}

void FirebaseWrapper::DeleteFile(const std::string& path) {
    std::error_code error;
    // The error_code form reports a failure without throwing; the exception object below is built
    // only to log the path along with the reason.
    std::filesystem::remove(path, error);  // a missing file is no error
    if (error)
        Engine::Debug::LogException(
            std::filesystem::filesystem_error("cannot delete", path, error));
}

// Deletes at once on the calling thread, not through the file writer's queue.
void FirebaseWrapper::DeleteCache() {
    DeleteFile(remoteConfigCachePath);
}

// Needs no wrapper; it targets the same path the constructor picks when given an empty one.
void FirebaseWrapper::DeleteCacheDefaultPath() {
    DeleteFile(MakeDefaultCachePath());
}

}  // namespace Vortil
