// Names of an enum's values, for reading settings: a template may write an enum field as
// a name ("Fixed") or as its number. A library sets the names once, next to its
// component registrations:
//   EnumNames<UpdateType>::Set({{"Normal", UpdateType::Normal}, {"Fixed", UpdateType::Fixed}});
// Without names, only numbers are accepted.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace Engine {

namespace detail {
// name → value (as the widest integer) per enum type.
using EnumTable = std::vector<std::pair<std::string, long long>>;
void SetEnumTable(std::type_index type, EnumTable table);
// Shared, never changed once set (setting again makes a new table), so a reader on
// another thread keeps the one it got; null when the type has none.
std::shared_ptr<const EnumTable> GetEnumTable(std::type_index type);
}  // namespace detail

template <typename E>
class EnumNames {
public:
    static void Set(std::initializer_list<std::pair<std::string_view, E>> names) {
        detail::EnumTable table;
        for (auto& [name, value] : names)
            table.emplace_back(std::string(name), static_cast<long long>(value));
        detail::SetEnumTable(typeid(E), std::move(table));
    }
    static std::optional<E> Parse(std::string_view name) {
        if (auto table = detail::GetEnumTable(typeid(E)))
            for (auto& [n, v] : *table)
                if (n == name) return static_cast<E>(v);
        return std::nullopt;
    }
    // The value's name, or its number when it has none.
    static std::string Name(E value) {
        if (auto table = detail::GetEnumTable(typeid(E)))
            for (auto& [n, v] : *table)
                if (v == static_cast<long long>(value)) return n;
        return std::to_string(static_cast<long long>(value));
    }
};

}  // namespace Engine
