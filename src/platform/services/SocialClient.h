#pragma once
// The social-network client: started once with a completion callback, then told each time the
// application is activated. LocalSocialClient stands in for the real network on every platform we ship
// now, and lets tests play a client that fails to start.
#include <functional>

namespace md {

class SocialClient {
public:
    virtual ~SocialClient() = default;
    /// Starts the client; `done` is called once it has finished trying (check isInitialized() then).
    virtual void initialize(std::function<void()> done) = 0;
    /// True once initialize() has succeeded.
    virtual bool isInitialized() const = 0;
    /// Reports that the application was activated (started, or resumed after a pause).
    virtual void activateApp() = 0;
};

/// Finishes at once: initialize() calls `done` before it returns, on the calling thread.
class LocalSocialClient : public SocialClient {
public:
    void initialize(std::function<void()> done) override;
    bool isInitialized() const override { return initialized; }
    /// Counts every call, also those made before the client is initialised (so tests catch them).
    void activateApp() override { ++activationCalls; }

    /// When set, initialize() still calls `done` but the client stays uninitialised.
    void setFailsToInitialize(bool fails) { failsToInitialize = fails; }
    int activations() const { return activationCalls; }          ///< calls of activateApp() so far
    int initializeCount() const { return initializeCalls; }      ///< calls of initialize() so far

private:
    bool failsToInitialize = false;
    bool initialized = false;
    int activationCalls = 0;
    int initializeCalls = 0;
};

} // namespace md
