/*
 * Finishes initialisation synchronously, settling the outcome before the optional callback runs.
 */
#include "platform/services/SocialClient.h"

namespace md {

void LocalSocialClient::initialize(std::function<void()> done) {
    ++initializeCalls;
    if (!failsToInitialize) initialized = true;
    if (done) done();
}

} // namespace md
