/*
 * Maps each felt moment to a fixed name and pulse length; neither switch has a default, so a value
 * outside the enum ends at "?" or 40 milliseconds.
 */
#include "platform/services/Haptics.h"

namespace md {

const char* feltName(Felt moment) {
    switch (moment) {
    case Felt::Save: return "save";
    case Felt::Goal: return "goal";
    case Felt::Tackle: return "tackle";
    case Felt::WrongAnswer: return "wrong-answer";
    case Felt::Win: return "win";
    }
    return "?";
}

int pulseMilliseconds(Felt moment) {
    switch (moment) {
    case Felt::Save: return 40;
    case Felt::Goal: return 60;
    case Felt::Tackle: return 70;
    case Felt::WrongAnswer: return 50;
    case Felt::Win: return 90;
    }
    return 40;
}

} // namespace md
