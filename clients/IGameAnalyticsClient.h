// The client of the second, game-oriented analytics service: initialisation, design
// events by name, and the request for the user's tracking authorization. Main thread only.
#pragma once

#include <memory>
#include <string_view>

namespace Clients {

class IGameAnalyticsClient {
public:
    // Receives the user's answer to the tracking-authorization request, on the main
    // thread. A listener destroyed before the answer arrives is simply not called.
    class TrackingAuthorizationListener {
    public:
        TrackingAuthorizationListener() = default;
        TrackingAuthorizationListener(const TrackingAuthorizationListener&) = delete;
        TrackingAuthorizationListener& operator=(const TrackingAuthorizationListener&) = delete;
        virtual ~TrackingAuthorizationListener() = default;

        virtual void OnTrackingNotDetermined() = 0;
        virtual void OnTrackingRestricted() = 0;
        virtual void OnTrackingDenied() = 0;
        virtual void OnTrackingAuthorized() = 0;

        // Expires with the listener; clients hold this instead of trusting the pointer.
        std::weak_ptr<const void> ListenerLifetime() const { return lifetime_; }

    private:
        std::shared_ptr<const void> lifetime_ = std::make_shared<char>();
    };

    enum class TrackingAnswer { NotDetermined, Restricted, Denied, Authorized };

    virtual ~IGameAnalyticsClient() = default;

    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SendDesignEvent(std::string_view eventName) = 0;
    // Asks the user; the answer reaches `listener` on a later frame.
    virtual void RequestTrackingAuthorization(TrackingAuthorizationListener& listener) = 0;

protected:
    // Calls the listener's callback for `answer`.
    static void Deliver(TrackingAuthorizationListener& listener, TrackingAnswer answer) {
        switch (answer) {
            case TrackingAnswer::NotDetermined:
                listener.OnTrackingNotDetermined();
                break;
            case TrackingAnswer::Restricted:
                listener.OnTrackingRestricted();
                break;
            case TrackingAnswer::Denied:
                listener.OnTrackingDenied();
                break;
            case TrackingAnswer::Authorized:
                listener.OnTrackingAuthorized();
                break;
        }
    }
};

}  // namespace Clients
