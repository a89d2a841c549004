#pragma once
// The treatment clock of the injury-treatment level: play waits for the physio only so long. A bar
// drains over `limitSeconds` of game time from the scene start; when it is empty and the treatment is
// not done, the clock says so on its caption and on the result screen's fail line, and reports the loss
// through `tendingController::winlose(false)`. It stops as soon as the level is decided.
#include "platform/core/Types.h"
#include "platform/scene/Behaviour.h"

namespace md {

class RectTransform;
class Text;
class tendingController;

class TreatmentClock : public Cloneable<TreatmentClock, Behaviour> {
public:
    tendingController* tending = nullptr; ///< the level's controller, told of the loss
    RectTransform* bar = nullptr;         ///< drains from its built width to none
    Seconds limitSeconds = 20.0f;
    /// Optional: the clock's caption, which says time is up when it is, and the result screen's line
    /// under "LEVEL FAILED", which then says why the level was lost.
    Text* caption = nullptr;
    Text* failHint = nullptr;
    static constexpr const char* kTimeUpCaption = "TIME'S UP! PLAY RESUMES";
    static constexpr const char* kTimeUpFailHint = "Time's up! Treat him faster.";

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
