/*
 * Turns JSON settings into typed values and reports bad ones through ReadContext::Fail, which
 * throws a TemplateError carrying the file, object path and current field. The readers test the
 * JSON type before getting a value, so a wrong type gives a message in the template's own terms.
 * In checking mode, object references are tested for form but not looked up. ReadRecord hands
 * nested objects to ComponentRegistry, which calls the field readers with the same context. The
 * enum name tables sit in one mutex-guarded map, apart from any context.
 */
#include "engine/resources/FieldReader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "engine/core/JsonText.h"
#include "engine/resources/ComponentRegistry.h"

namespace Engine {

namespace detail {

namespace {
struct EnumTables {
    std::mutex mutex;
    std::unordered_map<std::type_index, std::shared_ptr<const EnumTable>> tables;
};
// Built on first use, so enum names can be set during static initialisation, whatever order the
// sources are initialised in.
EnumTables& Tables() {
    static EnumTables tables;
    return tables;
}
}  // namespace

void SetEnumTable(std::type_index type, EnumTable table) {
    auto& t = Tables();
    std::lock_guard lock(t.mutex);
    t.tables[type] = std::make_shared<const EnumTable>(std::move(table));
}

std::shared_ptr<const EnumTable> GetEnumTable(std::type_index type) {
    auto& t = Tables();
    std::lock_guard lock(t.mutex);
    auto it = t.tables.find(type);
    // The pointer is copied while the lock is held, so callers can walk the table without it.
    return it == t.tables.end() ? nullptr : it->second;
}

std::string TypeNameOf(std::type_index type) {
    return ComponentRegistry::NameOf(type);
}

}  // namespace detail

Json ParseJson(std::string_view text, const std::string& file) {
    try {
        return ParseJsonText<Json>(text);
    } catch (const JsonTextError& e) {
        // Adds the file name, which the parser is not given.
        throw ResourceError(file + ": malformed JSON: " + e.what());
    }
}

ReadContext::ReadContext(Mode mode, std::string file, std::string objectPath)
    : mode_(mode), file_(std::move(file)), objectPath_(std::move(objectPath)) {}

// Holds an asset once per path and type; a repeat leaves the first entry in place. Does nothing
// when no list is set.
void ReadContext::Keep(std::string_view path, std::type_index type,
                       std::shared_ptr<const void> asset) const {
    if (!keep_ || FindKept(path, type, *keep_)) return;
    keep_->push_back({std::string(path), type, std::move(asset)});
}

void ReadContext::Keep(std::shared_ptr<const void> anything) const {
    // No resource path is empty, so no look-up finds it.
    if (keep_) keep_->push_back({std::string(), typeid(void), std::move(anything)});
}

// Searches kept_, a separate list from keep_, which the Keep methods add to. Either may be unset.
std::shared_ptr<const void> ReadContext::FindKept(std::string_view path,
                                                  std::type_index type) const {
    return kept_ ? FindKept(path, type, *kept_) : nullptr;
}

std::shared_ptr<const void> ReadContext::FindKept(std::string_view path, std::type_index type,
                                                  const KeptAssets& list) {
    // The type is part of the key, so one path can have an entry for each type it was read as.
    for (const KeptAsset& k : list)
        if (k.type == type && k.path == path) return k.asset;
    return nullptr;
}

// Readies a used context for another file or object; assign lets the strings reuse their storage.
// Set the reference root, the reference permission and the asset lists after this call, as it puts
// them back to null, true and null.
void ReadContext::Reset(Mode mode, std::string_view file, std::string_view objectPath) {
    mode_ = mode;
    file_.assign(file);
    objectPath_.assign(objectPath);
    field_.clear();
    refRoot_ = nullptr;
    allowsRefs_ = true;
    keep_ = nullptr;
    kept_ = nullptr;
}

void ReadContext::Fail(const std::string& problem) const {
    throw TemplateError(file_, objectPath_, field_, problem);
}

bool ReadContext::ReadBool(const Json& value) const {
    // Only JSON booleans pass: 0, 1 and "true" are refused.
    if (!value.is_boolean()) Fail("expected true or false");
    return value.get<bool>();
}

// Both limits are inclusive. The three forms of number are handled apart because each needs its
// own test before it can become a long long.
long long ReadContext::ReadInteger(const Json& value, long long min, long long max) const {
    auto outOfRange = [&] {
        Fail("expected an integer from " + std::to_string(min) + " to " + std::to_string(max));
    };
    long long n = 0;
    // Comes first because is_number_integer is true for unsigned values too. The comparison is
    // made before the cast: 18446744073709551615 would otherwise turn into -1 and pass a range of
    // -5 to 5.
    if (value.is_number_unsigned()) {
        const auto u = value.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(max)) outOfRange();
        n = static_cast<long long>(u);
    } else if (value.is_number_integer()) {
        n = value.get<long long>();
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        // 3.0 is an integer written as a float; 3.5 is not.
        if (d != std::floor(d)) Fail("expected an integer");
        // max + 1 rounds to a power of two, which a double holds exactly: 2^63 itself
        // would not fit in a long long.
        if (d < static_cast<double>(min) || d >= static_cast<double>(max) + 1.0) outOfRange();
        n = static_cast<long long>(d);
    } else {
        Fail("expected a number");
    }
    // The unsigned branch has tested only max and the signed branch neither limit, so both are
    // tested here.
    if (n < min || n > max) outOfRange();
    return n;
}

double ReadContext::ReadNumber(const Json& value) const {
    if (!value.is_number()) Fail("expected a number");
    return value.get<double>();
}

namespace {
std::string NumberText(double d) {
    char text[32];
    // Keeps messages short: 0.5 prints as "0.5", where std::to_string would give "0.500000".
    std::snprintf(text, sizeof text, "%g", d);
    return text;
}
}  // namespace

float ReadContext::ReadFloat(const Json& value) const {
    // The test that follows is a negated "within", so NaN, for which the comparison is false, is
    // refused too.
    const double d = ReadNumber(value);
    // Beyond the largest float the value would turn into infinity.
    if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
        Fail(NumberText(d) + " is beyond the range of a float");
    return static_cast<float>(d);
}

void ReadContext::CheckRange(double value, Range range) const {
    if (!(value >= range.min && value <= range.max))
        Fail(NumberText(value) + " is outside the range " + NumberText(range.min) + " to " +
             NumberText(range.max));
}

std::string ReadContext::ReadString(const Json& value) const {
    if (!value.is_string()) Fail("expected a string");
    return value.get<std::string>();
}

long long ReadContext::ReadEnum(const Json& value, std::type_index type, long long min,
                                long long max) const {
    // A number is not looked up in the table, so an integer within the limits passes even when no
    // name stands for it.
    if (value.is_number()) return ReadInteger(value, min, max);
    if (!value.is_string()) Fail("expected a " + detail::TypeNameOf(type) + " name or number");
    const auto& name = value.get_ref<const std::string&>();
    // Held for the rest of the call, so the search and the list in the message use the same names
    // even if another thread sets new ones.
    const auto table = detail::GetEnumTable(type);
    if (table)
        for (const auto& [n, v] : *table)
            if (n == name) return v;
    const std::string typeName = detail::TypeNameOf(type);
    std::string known;
    if (table)
        for (const auto& entry : *table) known += (known.empty() ? "" : ", ") + entry.first;
    // With the names Normal and Fixed, "fixed" ends in "(one of Normal, Fixed)", as the match is
    // case-sensitive.
    Fail("unknown " + typeName + " '" + name + "'" +
         (known.empty() ? "" : " (one of " + known + ")"));
}

namespace {
const char* const axisNames[] = {"x", "y", "z", "w"};
// Indexed by the vector's size, hence the two blanks before "2".
const char* const countWords[] = {"", "", "2", "3", "4"};
}  // namespace

// An array must hold exactly `size` numbers, but an object may leave axes out and they stay 0:
// with size 3, {"y": 2} gives (0, 2, 0, 0). `size` must be 2 to 4, the sizes countWords has a word
// for and `parts` has room for.
Vector4 ReadContext::ReadVector(const Json& value, int size) const {
    float parts[4] = {0, 0, 0, 0};
    const auto failShape = [&] {
        Fail(std::string("expected an array of ") + countWords[size] + " numbers");
    };
    if (value.is_array()) {
        if (value.size() != static_cast<std::size_t>(size)) failShape();
        for (int i = 0; i < size; ++i) {
            if (!value[static_cast<std::size_t>(i)].is_number()) failShape();
            parts[i] = ReadFloat(value[static_cast<std::size_t>(i)]);
        }
    } else if (value.is_object()) {
        for (const auto& [key, part] : value.items()) {
            int axis = -1;
            // Only the first `size` names are tried, so "w" is an unknown component of a 3-vector.
            for (int i = 0; i < size; ++i)
                if (key == axisNames[i]) axis = i;
            if (axis < 0) Fail("unknown component '" + key + "'");
            if (!part.is_number()) Fail("expected a number for '" + key + "'");
            parts[axis] = ReadFloat(part);
        }
    } else {
        failShape();
    }
    return Vector4(parts[0], parts[1], parts[2], parts[3]);
}

Quaternion ReadContext::ReadRotation(const Json& value) const {
    // Takes both notations of a 3-vector, so {"y": 90} sets only the y angle.
    const Vector4 e = ReadVector(value, 3);
    return Quaternion::Euler(e.x, e.y, e.z);
}

Color ReadContext::ReadColor(const Json& value) const {
    const char* expected = "expected [r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\"";
    if (value.is_array()) {
        if (value.size() != 3 && value.size() != 4) Fail(expected);
        // Alpha starts at 1, so a three-part colour is opaque. Array parts are taken as written,
        // without clamping to 0..1.
        float c[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) Fail(expected);
            c[i] = ReadFloat(value[i]);
        }
        return Color(c[0], c[1], c[2], c[3]);
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') Fail(expected);
        float c[4] = {0, 0, 0, 1};
        // Each pair of hex digits is one channel. For "#FF8000" i runs from 0 to 2 and reads 255,
        // 128 and 0, giving about (1, 0.502, 0) with alpha left at 1; nine characters allow a
        // fourth pass for alpha.
        for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
            unsigned byte = 0;
            const char* first = text.data() + 1 + i * 2;
            auto [end, ec] = std::from_chars(first, first + 2, byte, 16);
            // from_chars stops at a bad digit without an error if one good digit came before, so
            // "FG" would read as 15. The end pointer shows whether both characters were used.
            if (ec != std::errc() || end != first + 2) Fail(expected);
            c[i] = static_cast<float>(byte) / 255.0f;
        }
        return Color(c[0], c[1], c[2], c[3]);
    }
    Fail(expected);
}

Rect ReadContext::ReadRect(const Json& value) const {
    const char* expected =
        "expected [x, y, width, height] or {\"x\", \"y\", \"width\", \"height\"}";
    if (value.is_array()) {
        // z and w carry the width and height; in this form all four numbers are required.
        const Vector4 v = ReadVector(value, 4);
        return Rect(v.x, v.y, v.z, v.w);
    }
    if (!value.is_object()) Fail(expected);
    // Parts the object leaves out keep the values of a default Rect.
    Rect r;
    for (const auto& [key, part] : value.items()) {
        float* target = key == "x"        ? &r.x
                        : key == "y"      ? &r.y
                        : key == "width"  ? &r.width
                        : key == "height" ? &r.height
                                          : nullptr;
        if (!target) Fail("unknown part '" + key + "'");
        if (!part.is_number()) Fail("expected a number for '" + key + "'");
        *target = ReadFloat(part);
    }
    return r;
}

// Finds the object a reference names, starting from refRoot_. `component` comes back as a view
// into `value`, so the JSON must outlive its use; it is empty when no component is named.
GameObject* ReadContext::ReadRefObject(const Json& value, std::string_view& component) const {
    component = {};
    // Tested before the permission, so a data asset may still write null.
    if (value.is_null()) return nullptr;
    if (!allowsRefs_) Fail("references to objects belong in templates, not in data assets");
    const char* expected = "expected {\"ref\": \"Path/To/Object\"} or null";
    if (!value.is_object()) Fail(expected);
    std::string_view path;
    bool hasPath = false;
    for (const auto& [key, part] : value.items()) {
        if (key == "ref" && part.is_string()) {
            path = part.get_ref<const std::string&>();
            hasPath = true;
        } else if (key == "component" && part.is_string()) {
            component = part.get_ref<const std::string&>();
        } else {
            Fail(expected);
        }
    }
    if (!hasPath) Fail(expected);
    // Needs only the registry, not the objects, so a wrong type name is already caught in checking
    // mode.
    if (!component.empty() && !ComponentRegistry::Find(component))
        Fail("unknown component type '" + std::string(component) + "'");
    // Null here means the form is valid, not that the reference is empty; the path has not been
    // looked up.
    if (checking()) return nullptr;
    if (!refRoot_) Fail("references cannot be resolved here");
    if (path.empty() || path == ".") return refRoot_;
    Transform* found = refRoot_->transform().Find(path);
    if (!found) Fail("no object '" + std::string(path) + "' in the template");
    return &found->gameObject();
}

// Without a name, picks the first component that isT accepts. With a name, picks the first one of
// that registered type, which must satisfy isT as well. Never returns null, as each miss ends in
// Fail.
Component* ReadContext::FindRefComponent(GameObject& go, std::string_view component,
                                         bool (*isT)(Component&), std::type_index target) const {
    if (component.empty()) {
        for (const auto& c : go.Components())
            if (isT(*c)) return c.get();
        Fail("'" + go.Name() + "' has no " + detail::TypeNameOf(target));
    }
    const ComponentRegistry::Type* type = ComponentRegistry::Find(component);
    if (!type) Fail("unknown component type '" + std::string(component) + "'");
    for (const auto& c : go.Components()) {
        if (!type->Cast(*c)) continue;
        // The first component of the named type decides; later ones are not tried.
        if (!isT(*c)) Fail(std::string(component) + " is not a " + detail::TypeNameOf(target));
        return c.get();
    }
    Fail("'" + go.Name() + "' has no " + std::string(component));
}

std::string_view ReadContext::ReadAssetPath(const Json& value) const {
    const char* expected = "expected {\"asset\": \"Resource/Path\"} or null";
    // Exactly one member is allowed, so an extra key is refused rather than ignored.
    if (!value.is_object() || value.size() != 1) Fail(expected);
    const auto asset = value.find("asset");
    if (asset == value.end() || !asset->is_string()) Fail(expected);
    const std::string_view path = asset->get_ref<const std::string&>();
    try {
        Resources::CheckPath(path);
    } catch (const ResourceError& e) {
        // Reported again through Fail so that the message also tells the file, object and field.
        Fail(e.what());
    }
    // A view into `value`, good only while that JSON lives.
    return path;
}

void ReadContext::FailMissingAsset(std::string_view path, std::type_index type) const {
    Fail("no " + detail::TypeNameOf(type) + " at '" + std::string(path) + "'");
}

void ReadContext::ReadRecord(const Json& value, void* object, std::type_index type) {
    const ComponentRegistry::Type* t = ComponentRegistry::Find(type);
    if (!t) Fail(detail::TypeNameOf(type) + " has no registered fields");
    // Passing on this same context keeps the mode, file and reference root, so a nested record
    // follows the same rules as the object around it.
    t->Read(object, value, *this);
}

}  // namespace Engine
