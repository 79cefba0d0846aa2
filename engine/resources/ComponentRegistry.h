// The types that templates and data assets can name, each with its settings: a name and
// a list of field bindings (setting name → member, or setter). Registration is explicit,
// once per type, from a library's Register…Types() function at start-up:
//
//   ComponentRegistry::Register<Level>("Level")
//       .Field("slowTime", &Level::slowTime, Range{0, 10})  // refused outside 0..10
//       .Field("player", &Level::player);
//   ComponentRegistry::RegisterAsset<GameParameter>("GameParameter")
//       .Field("MaxStamina", &GameParameter::MaxStamina);
//   ComponentRegistry::RegisterRecord<QualityPreset>("QualityPreset").Field(…);
//
// Register: a component type that templates attach to objects ({"type": "Level", …}).
// RegisterAsset: a data asset, loaded from a .json file whose "type" names it.
// RegisterRecord: a plain struct used as the value of a field.
// Registering a type again under the same name starts its field list afresh, so the
// registration functions may run more than once; a name or type used twice otherwise is
// a programming error (std::logic_error). See FieldReader.h for the field types.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/resources/FieldReader.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Component.h"

namespace Engine {

class ComponentRegistry {
public:
    enum class Kind { Component, Record, Asset };

    struct Field {
        std::string name;
        // Reads `value` into the field of `object` (a pointer to the registered type).
        std::function<void(void* object, const Json& value, ReadContext& ctx)> apply;
        // Reads `value` into a scratch value of the field's type.
        std::function<void(const Json& value, ReadContext& ctx)> check;
    };

    class Type {
    public:
        const std::string& Name() const { return name_; }
        std::type_index Id() const { return id_; }
        Kind kind() const { return kind_; }
        const std::vector<Field>& Fields() const { return fields_; }
        const Field* FindField(std::string_view name) const;

        // Components: a fresh instance (null for abstract types), and the registered type's
        // view of a component (null when it is not of this type).
        bool CanCreate() const { return static_cast<bool>(create_); }
        std::unique_ptr<Component> Create() const { return create_ ? create_() : nullptr; }
        void* Cast(Component& c) const { return cast_ ? cast_(c) : nullptr; }

        // Reads an object of settings (field name → value; "type" is skipped) into
        // `object`, or checks them (object unused). Unknown fields fail.
        void Read(void* object, const Json& settings, ReadContext& ctx) const;
        void Check(const Json& settings, ReadContext& ctx) const;

    private:
        friend class ComponentRegistry;
        template <typename T>
        friend class Builder;
        Type(std::string name, std::type_index id, Kind kind)
            : name_(std::move(name)), id_(id), kind_(kind) {}
        void Add(Field field);

        std::string name_;
        std::type_index id_;
        Kind kind_;
        std::vector<Field> fields_;
        std::function<std::unique_ptr<Component>()> create_;
        std::function<void*(Component&)> cast_;
    };

    template <typename T>
    class Builder {
    public:
        explicit Builder(Type& type) : type_(&type) {}

        // A public data member of T (or of a base of T).
        template <typename F, typename C>
        requires std::is_base_of_v<C, T> Builder& Field(std::string name, F C::*member) {
            type_->Add({std::move(name),
                        [member](void* object, const Json& value, ReadContext& ctx) {
                            ReadValue(value, static_cast<T*>(object)->*member, ctx);
                        },
                        &CheckAs<F>});
            return *this;
        }
        // A public data member whose number (each part of a vector) must lie in `range`.
        template <typename F, typename C>
        requires std::is_base_of_v<C, T> Builder& Field(std::string name, F C::*member,
                                                        Range range) {
            type_->Add({std::move(name),
                        [member, range](void* object, const Json& value, ReadContext& ctx) {
                            F read{};
                            ReadValue(value, read, ctx);
                            CheckInRange(read, range, ctx);
                            static_cast<T*>(object)->*member = std::move(read);
                        },
                        [range](const Json& value, ReadContext& ctx) {
                            F read{};
                            ReadValue(value, read, ctx);
                            CheckInRange(read, range, ctx);
                        }});
            return *this;
        }
        // A property: the setting is read over the getter's value (so a record keeps the
        // parts a template leaves out) and handed to the setter.
        template <typename G, typename S, typename C1, typename C2>
        requires std::is_base_of_v<C1, T> && std::is_base_of_v<C2, T> Builder& Property(
            std::string name, G (C1::*getter)() const, void (C2::*setter)(S)) {
            using F = std::remove_cvref_t<S>;
            type_->Add({std::move(name),
                        [getter, setter](void* object, const Json& value, ReadContext& ctx) {
                            T& self = *static_cast<T*>(object);
                            F current = (self.*getter)();
                            ReadValue(value, current, ctx);
                            (self.*setter)(std::move(current));
                        },
                        &CheckAs<F>});
            return *this;
        }
        // A setting read by hand: `read(self, value, ctx)`; it may throw (the message
        // gets the file, object and field) or call ctx.Fail.
        Builder& Custom(std::string name,
                        std::function<void(T& self, const Json& value, ReadContext& ctx)> read) {
            type_->Add({std::move(name),
                        [read](void* object, const Json& value, ReadContext& ctx) {
                            read(*static_cast<T*>(object), value, ctx);
                        },
                        {}});
            return *this;
        }
        // The fields of a registered base type B, as if listed here.
        template <typename B>
        requires std::is_base_of_v<B, T> Builder& Base() {
            const Type* base = Find(typeid(B));
            if (!base) throw std::logic_error("base type must be registered first");
            for (const auto& f : base->Fields()) {
                auto apply = f.apply;
                type_->Add({f.name,
                            [apply](void* object, const Json& value, ReadContext& ctx) {
                                apply(static_cast<B*>(static_cast<T*>(object)), value, ctx);
                            },
                            f.check});
            }
            return *this;
        }

    private:
        template <typename F>
        static void CheckAs(const Json& value, ReadContext& ctx) {
            F scratch{};
            ReadValue(value, scratch, ctx);
        }
        Type* type_;
    };

    template <typename T>
    static Builder<T> Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>,
                      "Register is for components; use RegisterRecord");
        Type& type = Add(std::move(name), typeid(T), Kind::Component);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            type.create_ = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        type.cast_ = [](Component& c) -> void* { return dynamic_cast<T*>(&c); };
        return Builder<T>(type);
    }

    template <typename T>
    static Builder<T> RegisterRecord(std::string name) {
        static_assert(!std::is_base_of_v<Component, T>, "components are registered with Register");
        static_assert(std::is_default_constructible_v<T>, "records must be default-constructible");
        return Builder<T>(Add(std::move(name), typeid(T), Kind::Record));
    }

    template <typename T>
    static Builder<T> RegisterAsset(std::string name) {
        static_assert(!std::is_base_of_v<Component, T>, "components are registered with Register");
        static_assert(std::is_default_constructible_v<T>,
                      "data assets must be default-constructible");
        Type& type = Add(std::move(name), typeid(T), Kind::Asset);
        Resources::RegisterLoader<T>({".json"},
                                     [](std::span<const std::byte> bytes, const std::string& file) {
                                         auto asset = std::make_shared<T>();
                                         DecodeDataAsset(bytes, file, typeid(T), asset.get());
                                         return asset;
                                     });
        return Builder<T>(type);
    }

    static const Type* Find(std::string_view name);
    static const Type* Find(std::type_index type);
    template <typename T>
    static const Type* Find() {
        return Find(typeid(T));
    }
    // The registered name of a type, or its C++ name when it has none.
    static std::string NameOf(std::type_index type);

    // Fills `object` (of the registered asset type `type`) from a data asset's file.
    static void DecodeDataAsset(std::span<const std::byte> bytes, const std::string& file,
                                std::type_index type, void* object);

private:
    static Type& Add(std::string name, std::type_index id, Kind kind);
};

}  // namespace Engine
