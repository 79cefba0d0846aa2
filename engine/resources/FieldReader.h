// How a setting's JSON value becomes a field's value. Supported field types:
//   bool, integers (range-checked), float (finite: a number beyond a float is refused),
//   double, std::string,
//   enum class             a name (see EnumNames) or a number
//   Vector2/3/4            [x, y(, z(, w))] or {"x": …, …} (missing parts are 0; floats)
//   Quaternion             Euler angles in degrees, [x, y, z] or {"x": …}
//   Color                  [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA"
//   Rect                   [x, y, width, height] or {"x", "y", "width", "height"}
//   std::vector<E>         an array of E
//   Ref<T>                 {"ref": "Path/To/Object"} inside the same template ("" or "." is
//                          the template's root), optionally "component": "TypeName";
//                          T is GameObject, a Transform or a component type
//   std::shared_ptr<A>     {"asset": "Resource/Path"}, loaded with Resources::Load<A>
//   records                a struct registered with ComponentRegistry::RegisterRecord
// Every part of a vector, rotation, colour or rectangle is a float as above. A field may
// also be registered with a Range (ComponentRegistry::Builder::Field) that its number, or
// each part of its vector, must lie in.
// null is accepted for Ref and std::shared_ptr fields. Other types can be taught by
// specialising ValueReader<F> with `static void Read(const Json&, F&, ReadContext&)`.
//
// Reading runs in one of two modes. Check (when a template is loaded): the value is read
// into a scratch value to find bad data early, and assets it names are loaded ahead
// (kept by the template) — references are checked for shape only. Apply (when a template
// is instantiated, or a data asset decoded): the value is stored, references resolved, and
// an asset taken from those the template kept when there is one (else loaded).
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/resources/EnumNames.h"
#include "engine/resources/ResourceError.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace Engine {

// Settings keep the member order of their file, so errors come in reading order.
using Json = nlohmann::ordered_json;

class Component;

// The assets a template's settings name, loaded when the template is: the template keeps
// them alive, and the objects made from it take them from here.
struct KeptAsset {
    std::string path;
    std::type_index type;
    std::shared_ptr<const void> asset;
};
using KeptAssets = std::vector<KeptAsset>;

// A closed range of numbers a setting must lie in.
struct Range {
    double min;
    double max;
};

// Parses a JSON text; malformed JSON, a number beyond a double, nesting deeper than
// JsonLimits::MaxDepth or a text beyond JsonLimits::MaxBytes throw a ResourceError naming
// `file` and the place.
Json ParseJson(std::string_view text, const std::string& file);

// "[3]": an array element's step in a field path. Appended piece by piece: GCC 12 at -O3
// warns falsely (-Wrestrict, inside char_traits) on `"[" + std::to_string(i) + "]"`.
inline std::string IndexStep(std::size_t index) {
    std::string step = "[";
    step += std::to_string(index);
    step += ']';
    return step;
}

class ReadContext {
public:
    enum class Mode { Check, Apply };

    ReadContext(Mode mode, std::string file, std::string objectPath = {});
    // Starts afresh (no field, references allowed, no root, nothing kept), keeping the
    // strings' storage: one context can read one setting after another.
    void Reset(Mode mode, std::string_view file, std::string_view objectPath);

    Mode mode() const { return mode_; }
    bool checking() const { return mode_ == Mode::Check; }
    const std::string& file() const { return file_; }
    const std::string& objectPath() const { return objectPath_; }
    void SetObjectPath(std::string path) { objectPath_ = std::move(path); }
    // The field being read, as "Enemy.colors[2]".
    const std::string& field() const { return field_; }

    // Where references resolve from (Apply); null in data assets, which cannot hold
    // references to objects.
    GameObject* refRoot() const { return refRoot_; }
    void SetRefRoot(GameObject* root) { refRoot_ = root; }
    bool allowsRefs() const { return allowsRefs_; }
    void SetAllowsRefs(bool allow) { allowsRefs_ = allow; }
    // Assets loaded ahead while checking go here (the template keeps them alive).
    void SetKeep(KeptAssets* keep) { keep_ = keep; }
    void Keep(std::string_view path, std::type_index type, std::shared_ptr<const void> asset) const;
    // Kept alive only: applying never takes it (a lazy reference's state, say).
    void Keep(std::shared_ptr<const void> anything) const;
    // Where applying looks first for an asset a setting names (the template's own).
    void SetKept(const KeptAssets* kept) { kept_ = kept; }
    // The kept asset at `path` of `type`, or null.
    std::shared_ptr<const void> FindKept(std::string_view path, std::type_index type) const;

    // Throws a TemplateError naming file, object path and the current field.
    [[noreturn]] void Fail(const std::string& problem) const;

    // Extends the field name for the life of the scope: ".health", "[2]", "Enemy".
    class FieldScope {
    public:
        FieldScope(ReadContext& ctx, std::string_view part) : ctx_(ctx), size_(ctx.field_.size()) {
            ctx_.field_ += part;
        }
        // A member's name: after a '.' unless it is the first part.
        static FieldScope Member(ReadContext& ctx, std::string_view name) {
            return FieldScope(ctx, ctx.field_.empty() ? "" : ".", name);
        }
        ~FieldScope() { ctx_.field_.resize(size_); }
        FieldScope(const FieldScope&) = delete;
        FieldScope& operator=(const FieldScope&) = delete;

    private:
        FieldScope(ReadContext& ctx, std::string_view first, std::string_view second)
            : FieldScope(ctx, first) {
            ctx_.field_ += second;
        }
        ReadContext& ctx_;
        std::size_t size_;
    };

    // --- pieces of the readers below ---
    bool ReadBool(const Json& value) const;
    long long ReadInteger(const Json& value, long long min, long long max) const;
    double ReadNumber(const Json& value) const;
    // A number that fits a float.
    float ReadFloat(const Json& value) const;
    // Fails unless min <= value <= max.
    void CheckRange(double value, Range range) const;
    std::string ReadString(const Json& value) const;
    // Failures name the enum type (found only then).
    long long ReadEnum(const Json& value, std::type_index type, long long min, long long max) const;
    Vector4 ReadVector(const Json& value, int size) const;
    Quaternion ReadRotation(const Json& value) const;
    Color ReadColor(const Json& value) const;
    Rect ReadRect(const Json& value) const;
    // {"ref": path, "component": name}: the object in Apply mode (null in Check mode);
    // fills `component` with the named type, if any (a view into `value`).
    GameObject* ReadRefObject(const Json& value, std::string_view& component) const;
    // The component of `go` to reference: of the named registered type if given, else
    // the first that `isT` accepts; fails naming the `target` type when there is none.
    Component* FindRefComponent(GameObject& go, std::string_view component, bool (*isT)(Component&),
                                std::type_index target) const;
    // {"asset": path}: the path, checked (a view into `value`).
    std::string_view ReadAssetPath(const Json& value) const;
    [[noreturn]] void FailMissingAsset(std::string_view path, std::type_index type) const;
    // A registered record (of `type`): its fields read into `object` over its current values.
    void ReadRecord(const Json& value, void* object, std::type_index type);

private:
    Mode mode_;
    std::string file_;
    std::string objectPath_;
    std::string field_;
    GameObject* refRoot_ = nullptr;
    bool allowsRefs_ = true;
    static std::shared_ptr<const void> FindKept(std::string_view path, std::type_index type,
                                                const KeptAssets& list);
    KeptAssets* keep_ = nullptr;
    const KeptAssets* kept_ = nullptr;
};

template <typename F>
struct ValueReader;  // specialise to teach the readers a type

namespace detail {
template <typename F>
concept HasValueReader = requires(const Json& j, F& f, ReadContext& c) {
    ValueReader<F>::Read(j, f, c);
};
template <typename T>
struct IsVector : std::false_type {};
template <typename E, typename A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Target = T;
};
template <typename>
inline constexpr bool alwaysFalse = false;
std::string TypeNameOf(std::type_index type);
}  // namespace detail

template <typename F>
void ReadValue(const Json& value, F& out, ReadContext& ctx) {
    if constexpr (detail::HasValueReader<F>) {
        ValueReader<F>::Read(value, out, ctx);
    } else if constexpr (std::is_same_v<F, bool>) {
        out = ctx.ReadBool(value);
    } else if constexpr (std::is_integral_v<F>) {
        static_assert(sizeof(F) < sizeof(long long) || std::is_signed_v<F>,
                      "64-bit unsigned fields are not supported");
        out = static_cast<F>(
            ctx.ReadInteger(value, static_cast<long long>(std::numeric_limits<F>::min()),
                            static_cast<long long>(std::numeric_limits<F>::max())));
    } else if constexpr (std::is_same_v<F, float>) {
        out = ctx.ReadFloat(value);
    } else if constexpr (std::is_floating_point_v<F>) {
        out = static_cast<F>(ctx.ReadNumber(value));
    } else if constexpr (std::is_same_v<F, std::string>) {
        out = ctx.ReadString(value);
    } else if constexpr (std::is_enum_v<F>) {
        using U = std::underlying_type_t<F>;
        static_assert(sizeof(U) < sizeof(long long) || std::is_signed_v<U>,
                      "64-bit unsigned enums are not supported");
        out = static_cast<F>(ctx.ReadEnum(value, typeid(F),
                                          static_cast<long long>(std::numeric_limits<U>::min()),
                                          static_cast<long long>(std::numeric_limits<U>::max())));
    } else if constexpr (std::is_same_v<F, Vector2>) {
        const Vector4 v = ctx.ReadVector(value, 2);
        out = Vector2(v.x, v.y);
    } else if constexpr (std::is_same_v<F, Vector3>) {
        const Vector4 v = ctx.ReadVector(value, 3);
        out = Vector3(v.x, v.y, v.z);
    } else if constexpr (std::is_same_v<F, Vector4>) {
        out = ctx.ReadVector(value, 4);
    } else if constexpr (std::is_same_v<F, Quaternion>) {
        out = ctx.ReadRotation(value);
    } else if constexpr (std::is_same_v<F, Color>) {
        out = ctx.ReadColor(value);
    } else if constexpr (std::is_same_v<F, Rect>) {
        out = ctx.ReadRect(value);
    } else if constexpr (detail::IsVector<F>::value) {
        if (!value.is_array()) ctx.Fail("expected an array");
        F items;
        items.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            ReadContext::FieldScope scope(ctx, IndexStep(i));
            typename F::value_type item{};
            ReadValue(value[i], item, ctx);
            items.push_back(std::move(item));
        }
        out = std::move(items);
    } else if constexpr (detail::IsRef<F>::value) {
        using T = typename detail::IsRef<F>::Target;
        static_assert(std::is_base_of_v<Object, T>,
                      "Ref fields point at game objects, transforms or components");
        std::string_view component;
        GameObject* go = ctx.ReadRefObject(value, component);
        if (!go) {
            out = nullptr;  // null, or checking
            return;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            if (!component.empty()) ctx.Fail("a reference to a game object names no component");
            out = go;
        } else {
            Component* c = ctx.FindRefComponent(
                *go, component,
                [](Component& candidate) { return dynamic_cast<T*>(&candidate) != nullptr; },
                typeid(T));
            out = dynamic_cast<T*>(c);
        }
    } else if constexpr (detail::IsSharedPtr<F>::value) {
        using A = std::remove_const_t<typename detail::IsSharedPtr<F>::Target>;
        if (value.is_null()) {
            out = nullptr;
            return;
        }
        const std::string_view path = ctx.ReadAssetPath(value);
        if (Resources::IsLoadingOnThisThread(path, typeid(A))) {
            // A template may name itself (loaded when instantiated); a data asset cannot.
            if (ctx.checking()) return;
            ctx.Fail("'" + std::string(path) + "' refers back to the asset being loaded");
        }
        if (!ctx.checking()) {
            if (auto kept = ctx.FindKept(path, typeid(A))) {
                out =
                    std::const_pointer_cast<A>(std::static_pointer_cast<const A>(std::move(kept)));
                return;
            }
        }
        std::shared_ptr<A> asset;
        try {
            asset = Resources::Load<A>(path);
        } catch (const TemplateError&) {
            throw;  // names its own file, object and field
        } catch (const std::exception& e) {
            ctx.Fail(e.what());
        }
        if (!asset) ctx.FailMissingAsset(path, typeid(A));
        if (ctx.checking())
            ctx.Keep(path, typeid(A), asset);
        else
            out = std::move(asset);
    } else if constexpr (std::is_class_v<F>) {
        static_assert(std::is_default_constructible_v<F>,
                      "record fields must be default-constructible");
        ctx.ReadRecord(value, &out, typeid(F));
    } else {
        static_assert(detail::alwaysFalse<F>, "unsupported field type");
    }
}

// Fails unless the number (each part of the vector) lies within `range`.
template <typename F>
void CheckInRange(const F& value, Range range, const ReadContext& ctx) {
    if constexpr (std::is_arithmetic_v<F>) {
        ctx.CheckRange(static_cast<double>(value), range);
    } else if constexpr (std::is_same_v<F, Vector2>) {
        for (float part : {value.x, value.y}) ctx.CheckRange(part, range);
    } else if constexpr (std::is_same_v<F, Vector3>) {
        for (float part : {value.x, value.y, value.z}) ctx.CheckRange(part, range);
    } else {
        static_assert(detail::alwaysFalse<F>, "ranges are for numbers and 2-D or 3-D vectors");
    }
}

}  // namespace Engine
