// Component look-up by type without a run-time type search on every query. Each type a
// query names gets a small id the first time it is asked for; each concrete component
// type gets a row when its first instance joins an object. A row holds, per query id,
// where that type's T lives inside the component (or that it is no T), so GetComponent
// is a table read. A cell is filled the first time its pair is asked, and never changes.
// Main thread only, like the scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Engine {

class Component;

class ComponentType {
public:
    // The row of the component's concrete type (assigned once per type).
    static int RowOf(const Component& component);

    // The query id of T (assigned once per type).
    template <typename T>
    static int QueryId() {
        static const int id = nextQueryId_++;
        return id;
    }

    // The component as a T, or null when it is not one.
    template <typename T>
    static T* Cast(Component& component, int row) {
        const int query = QueryId<T>();
        std::vector<std::int32_t>& cells = rows_[static_cast<std::size_t>(row)];
        if (static_cast<std::size_t>(query) >= cells.size()) cells.resize(query + 1, Unknown);
        std::int32_t& cell = cells[static_cast<std::size_t>(query)];
        if (cell == Unknown) cell = Measure<T>(component);
        if (cell == NotA) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(&component) + cell);
    }

private:
    static constexpr std::int32_t Unknown = INT32_MIN;
    static constexpr std::int32_t NotA = INT32_MIN + 1;

    // Where T sits inside this concrete type: asked of the type system once per pair.
    template <typename T>
    static std::int32_t Measure(Component& component) {
        T* t = dynamic_cast<T*>(&component);
        if (!t) return NotA;
        return static_cast<std::int32_t>(reinterpret_cast<unsigned char*>(t) -
                                         reinterpret_cast<unsigned char*>(&component));
    }

    static inline int nextQueryId_ = 0;
    static inline std::vector<std::vector<std::int32_t>> rows_;
};

}  // namespace Engine
