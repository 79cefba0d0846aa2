// A subscription to an event stream: the handle that keeps a subscriber connected.
// It disconnects on Dispose, when it is destroyed, or when its owner goes (AddTo).
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class SubscriptionOwner;

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    // `source` is the stream's own state: once it is gone there is nothing left to end.
    Subscription(std::function<void()> disconnect, std::weak_ptr<const void> source)
        : disconnect_(std::move(disconnect)), source_(std::move(source)), hasSource_(true) {}
    Subscription(Subscription&& other) noexcept
        : disconnect_(std::move(other.disconnect_)),
          source_(std::move(other.source_)),
          hasSource_(other.hasSource_) {
        other.disconnect_ = nullptr;
    }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Dispose();
            disconnect_ = std::move(other.disconnect_);
            other.disconnect_ = nullptr;
            source_ = std::move(other.source_);
            hasSource_ = other.hasSource_;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Dispose(); }

    void Dispose() {
        if (auto d = std::move(disconnect_)) {
            disconnect_ = nullptr;
            d();
        }
        source_.reset();
    }
    bool Active() const { return static_cast<bool>(disconnect_); }
    // Disposed, or its stream is gone: keeping it would only hold memory.
    bool Ended() const { return !disconnect_ || (hasSource_ && source_.expired()); }

    // Hands the subscription to an owner (a component): it ends when the owner is destroyed.
    void AddTo(SubscriptionOwner& owner);

private:
    std::function<void()> disconnect_;
    std::weak_ptr<const void> source_;
    bool hasSource_ = false;
};

// Something that holds subscriptions and ends them when it goes away. An owner that
// lives long (a screen) may adopt a subscription to every level's streams: those whose
// stream has gone are let go as new ones come, so the list stays as long as the live ones.
class SubscriptionOwner {
public:
    virtual ~SubscriptionOwner() = default;
    void Adopt(Subscription s) {
        if (owned_.size() >= pruneAt_) {
            std::erase_if(owned_, [](const Subscription& o) { return o.Ended(); });
            pruneAt_ = std::max<std::size_t>(MinPruneAt, 2 * owned_.size());  // amortised O(1)
        }
        owned_.push_back(std::move(s));
    }
    // Ends every adopted subscription now (called when the owner is destroyed).
    void DisposeOwnedSubscriptions() {
        auto owned = std::move(owned_);
        owned_.clear();
        owned.clear();
        pruneAt_ = MinPruneAt;
    }
    // Subscriptions held, ended ones not yet let go included.
    std::size_t OwnedCount() const { return owned_.size(); }

private:
    static constexpr std::size_t MinPruneAt = 16;
    std::vector<Subscription> owned_;
    std::size_t pruneAt_ = MinPruneAt;
};

inline void Subscription::AddTo(SubscriptionOwner& owner) {
    owner.Adopt(std::move(*this));
}

}  // namespace Engine
