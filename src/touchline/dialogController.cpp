#include "touchline/dialogController.h"

#include <cstddef>

#include "career/LevelContract.h"
#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Ui.h"

namespace md {

void dialogController::start() {
    istuto = startLevel(engine(), levelrows::dialogController).istuto;
    startRoutine(Later());
}

Routine dialogController::Later() {
    // 1. (0 s)
    co_await wait(kRunAfterStartSeconds);
    // 2. (0.2 s) The run to the spot; the foul comes when it ends.
    engine().tweens().move(*friendOB, poss->position(), kRunSeconds).setOnComplete([this] { fall(); });
    co_await wait(kWhistleAfterRunSeconds);
    // 3. (2.7 s) The whistle.
    audioSource->play();
    co_await wait(kQuestionAfterWhistleSeconds);
    // 4. (3.7 s) The referee view and the question.
    vcam1->priority = kSceneViewPriority;
    vcam2->priority = kRefereeViewPriority;
    cnvs->setActive(true);
    if (istuto) tutoobject->setActive(true);
}

void dialogController::fall() {
    friend_->setBool("Hit", true);
    enemy->setBool("Slide", true);
}

void dialogController::ChooseRight(int ind) {
    // A call from outside the panel's buttons has nothing to colour or judge.
    if (ind < 0 || static_cast<std::size_t>(ind) >= buttons.size()) return;
    // 1. Only the first answer counts; the buttons stay live and later taps end here.
    if (isclik) return;
    isclik = true;
    // 2. The tutorial has been played, right or wrong.
    if (istuto) {
        prefs().setInt(keys::TutoDialog, 1);
        tutoobject->setActive(false);
    }
    // 3.-5. The chosen button shows the verdict; a wrong answer earns a card.
    Image* image = buttons[static_cast<std::size_t>(ind)]->gameObject().get<Image>();
    const bool wins = ind == rightinx;
    if (wins) {
        image->color = greenn;
    } else {
        image->color = redd;
        engine().feel(Felt::WrongAnswer);
        judge->setBool("Card", true);
        crd->setActive(true);
    }
    // 6.
    startRoutine(winlose(wins));
}

Routine dialogController::winlose(bool wins) {
    // 1. (answer)
    co_await wait(kPanelAfterAnswerSeconds);
    // 2. (+0.5 s)
    cnvs->setActive(false);
    co_await wait(kHandOverAfterPanelSeconds);
    // 3. (+2.0 s)
    endLevel(engine(), wins);
    handOver(*loadVal, wins);
}

} // namespace md
