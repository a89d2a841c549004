/*
 * Turns the time elapsed since the start into a bar width on each update, and disables itself once
 * the level is decided or time runs out.
 */
#include "touchline/TreatmentClock.h"

#include <algorithm>

#include "platform/ui/Ui.h"
#include "touchline/tendingController.h"

namespace md {

namespace {
constexpr Color kTimeUpColor = Color::rgb(255, 196, 40);
} // namespace

void TreatmentClock::start() {
    startedAt = time();
    // Must be read before the first update, which overwrites this same width.
    fullWidth = bar->sizeDelta.x;
}

double TreatmentClock::secondsLeft() const {
    return std::max(0.0, static_cast<double>(limitSeconds) - (time() - startedAt));
}

void TreatmentClock::update() {
    // A decided level keeps the bar where it stopped.
    if (tending->decided()) {
        enabled = false;
        return;
    }
    const double left = secondsLeft();
    // Scaled from the full width, so shrinking doesn't compound: 15 of 20 s left gives 0.75 of it.
    bar->sizeDelta.x = fullWidth * static_cast<float>(left / static_cast<double>(limitSeconds));
    if (left <= 0.0) {
        if (caption) {
            caption->text = kTimeUpCaption;
            caption->color = kTimeUpColor;
        }
        if (failHint) failHint->text = kTimeUpFailHint;
        tending->winlose(false);
        enabled = false;
    }
}

} // namespace md
