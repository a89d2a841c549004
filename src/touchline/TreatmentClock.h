#pragma once
// The treatment clock of the injury-treatment level: play waits for the physio only so long. A bar
// drains over `limitSeconds` of game time from the scene start; when it is empty and the treatment is
// not done, the clock reports the loss through `tendingController::winlose(false)`. It stops as soon as
// the level is decided.
#include "platform/core/Types.h"
#include "platform/scene/Behaviour.h"

namespace md {

class RectTransform;
class tendingController;

class TreatmentClock : public Cloneable<TreatmentClock, Behaviour> {
public:
    tendingController* tending = nullptr; ///< the level's controller, told of the loss
    RectTransform* bar = nullptr;         ///< drains from its built width to none
    Seconds limitSeconds = 20.0f;

    /// Notes the start and the bar's full width.
    void start() override;
    /// Drains the bar; reports the loss when time is up.
    void update() override;

    /// Game seconds left (0 once time is up).
    double secondsLeft() const;

private:
    double startedAt = 0.0;
    float fullWidth = 0.0f;
};

} // namespace md
