#pragma once
// Start-up component of the menu scene: caps the frame rate at 60 on Android, starts the social-network
// client and reports the app's activation once it is up, and again at every resume after a pause.
#include "platform/scene/Behaviour.h"

namespace md {

class Analytics : public Cloneable<Analytics, Behaviour> {
public:
    static constexpr int kAndroidFrameRate = 60;
    void awake() override;
    void onDetach() override;

private:
    int pauseListener = 0;
};

} // namespace md
