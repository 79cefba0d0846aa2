// An observable value: notifies its subscribers when set to a different value, and
// hands the current value to each new subscriber at once.
#pragma once

#include <utility>

#include "engine/events/Subject.h"

namespace Engine {

template <typename T>
class ReactiveProperty {
public:
    ReactiveProperty() = default;
    explicit ReactiveProperty(T initial) : value_(std::move(initial)) {}

    const T& Value() const { return value_; }
    void SetValue(T v) {
        if (v == value_) return;
        value_ = std::move(v);
        changed_.OnNext(value_);
    }

    [[nodiscard]] Subscription Subscribe(typename Subject<T>::Handler handler) {
        handler(value_);
        return changed_.Subscribe(std::move(handler));
    }

private:
    T value_{};
    Subject<T> changed_;
};

}  // namespace Engine
