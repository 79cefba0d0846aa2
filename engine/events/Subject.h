// An event stream: a push notification whose subscribers are called synchronously,
// in subscription order. Subject<> carries no payload.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/events/Subscription.h"

namespace Engine {

template <typename... T>
class Subject {
public:
    using Handler = std::function<void(const T&...)>;

    Subject() : state_(std::make_shared<State>()) {}
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        const std::uint64_t id = ++state_->nextId;
        state_->slots.push_back(
            Slot{id, handler ? std::make_shared<const Handler>(std::move(handler)) : nullptr});
        std::weak_ptr<State> weak = state_;
        return Subscription(
            [weak, id] {
                if (auto s = weak.lock()) s->Remove(id);
            },
            weak);
    }

    // Calls every subscriber in order. Subscribers added during the call are not
    // called this time; subscribers removed during the call are skipped.
    void OnNext(const T&... value) {
        auto keep = state_;
        ++keep->depth;
        const std::size_t count = keep->slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Held by a second owner while it runs: the slot may go during the call. Shared,
            // not copied, so that notifying allocates nothing.
            if (auto handler = keep->slots[i].handler) (*handler)(value...);
        }
        if (--keep->depth == 0) keep->Compact();
    }

    std::size_t SubscriberCount() const {
        std::size_t n = 0;
        for (const auto& s : state_->slots) n += s.handler ? 1 : 0;
        return n;
    }

private:
    struct Slot {
        std::uint64_t id;
        std::shared_ptr<const Handler> handler;  // null once unsubscribed
    };
    struct State {
        std::vector<Slot> slots;
        std::uint64_t nextId = 0;
        int depth = 0;
        void Remove(std::uint64_t id) {
            for (auto& s : slots)
                if (s.id == id) s.handler = nullptr;
            if (depth == 0) Compact();
        }
        void Compact() {
            std::erase_if(slots, [](const Slot& s) { return !s.handler; });
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace Engine
