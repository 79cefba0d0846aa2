// A subscription to an event stream: the handle that keeps a subscriber connected.
// It disconnects on Dispose, when it is destroyed, or when its owner goes (AddTo).
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class SubscriptionOwner;

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    Subscription(Subscription&& other) noexcept : disconnect_(std::move(other.disconnect_)) {
        other.disconnect_ = nullptr;
    }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Dispose();
            disconnect_ = std::move(other.disconnect_);
            other.disconnect_ = nullptr;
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
    }
    bool Active() const { return static_cast<bool>(disconnect_); }

    // Hands the subscription to an owner (a component): it ends when the owner is destroyed.
    void AddTo(SubscriptionOwner& owner);

private:
    std::function<void()> disconnect_;
};

// Something that holds subscriptions and ends them when it goes away.
class SubscriptionOwner {
public:
    virtual ~SubscriptionOwner() = default;
    void Adopt(Subscription s) { owned_.push_back(std::move(s)); }
    // Ends every adopted subscription now (called when the owner is destroyed).
    void DisposeOwnedSubscriptions() {
        auto owned = std::move(owned_);
        owned_.clear();
        owned.clear();
    }

private:
    std::vector<Subscription> owned_;
};

inline void Subscription::AddTo(SubscriptionOwner& owner) { owner.Adopt(std::move(*this)); }

}  // namespace Engine
