#include "career/Analytics.h"

#include "platform/scene/Engine.h"
#include "platform/services/AppServices.h"
#include "platform/services/SocialClient.h"

namespace md {

void Analytics::awake() {
    AppServices& app = engine().app();
    if (app.platform == "Android") app.setTargetFrameRate(kAndroidFrameRate);
    // The client may call back later than this object lives, so the callbacks hold the client, not us.
    SocialClient& social = engine().social();
    social.initialize([&social] {
        if (social.isInitialized()) social.activateApp();
    });
    pauseListener = app.addPauseListener([&social](bool paused) {
        if (!paused && social.isInitialized()) social.activateApp();
    });
}

void Analytics::onDetach() {
    if (pauseListener != 0) engine().app().removePauseListener(pauseListener);
    pauseListener = 0;
    Behaviour::onDetach();
}

} // namespace md
