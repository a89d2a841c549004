// The local social client finishes at once and can be told to fail, for the tests of its callers.
#include "platform/services/SocialClient.h"

#include <gtest/gtest.h>

namespace md {
namespace {

TEST(LocalSocialClient, CallsBackBeforeInitializeReturnsWithTheOutcome) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing client" : "working client");
        LocalSocialClient client;
        client.setFailsToInitialize(fails);
        int callbacks = 0;
        bool initialisedInCallback = false;
        client.initialize([&] {
            ++callbacks;
            initialisedInCallback = client.isInitialized();
        });
        EXPECT_EQ(callbacks, 1);
        EXPECT_EQ(initialisedInCallback, !fails);
        EXPECT_EQ(client.isInitialized(), !fails);

        client.activateApp();
        EXPECT_EQ(client.activations(), 1) << "counted either way, so callers' mistakes show";
        client.initialize(nullptr); // an empty callback is fine
        EXPECT_EQ(client.initializeCount(), 2);
    }
}

} // namespace
} // namespace md
