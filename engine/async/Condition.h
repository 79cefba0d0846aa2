// A condition that a task or a routine waits on: a callable returning bool, kept inline
// without allocation. It must be trivially copyable — capture references or pointers
// (`[&]`, `[this]`), never owning values such as strings or shared pointers. GCC 12
// destroys the temporaries of a co_await or co_yield expression twice; a condition that
// owns nothing survives that, and this type refuses at compile time one that would not.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

namespace Engine {

class Condition {
public:
    static constexpr std::size_t kCapacity = 48;  // bytes: six references

    template <typename F>
        requires(std::is_invocable_r_v<bool, F&> && !std::is_same_v<std::decay_t<F>, Condition>)
    Condition(F f) {  // NOLINT: converts from any fitting callable
        static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                      "a wait condition must capture by reference or pointer (see Condition.h)");
        static_assert(sizeof(F) <= kCapacity && alignof(F) <= alignof(std::max_align_t),
                      "a wait condition captures too much: capture a reference to a struct instead");
        ::new (static_cast<void*>(storage_)) F(f);
        call_ = [](void* p) -> bool { return (*static_cast<F*>(p))(); };
    }

    bool operator()() const { return call_(storage_); }

private:
    alignas(std::max_align_t) mutable unsigned char storage_[kCapacity];
    bool (*call_)(void*);
};

}  // namespace Engine
