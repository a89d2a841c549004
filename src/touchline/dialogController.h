#pragma once
// The referee-dialog level: a player of our side runs to a spot, an opponent slides into him and he goes
// down; the whistle goes, the view turns to the referee and a panel of answers asks what the call is.
// The first answer decides: the right one turns green and wins, any other turns red, the referee shows
// a card and the level is lost. The result is handed to LoadVal 2 s after the answer.
//
// Times from the scene start: run 0.2 s (1.5 s long), foul 1.7 s, whistle 2.7 s, referee view and
// answer panel 3.7 s.
#include <vector>

#include "platform/core/Types.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"

namespace md {

class Animator;
class AudioSource;
class Button;
class GameObject;
class LoadVal;
class Transform;
class VirtualCamera;

class dialogController : public Cloneable<dialogController, Behaviour> {
public:
    // ---- Wired by the scene ----
    Animator* enemy = nullptr;          ///< the opponent: "Slide" makes him slide in
    /// The fouled player of our side: "Hit" makes him go down. (`friend` is a C++ keyword, hence the
    /// underscore.) It is the animator on the `friendOB` object, whose name the scene object carries.
    Animator* friend_ = nullptr;
    GameObject* friendOB = nullptr;     ///< the fouled player's object, run to `poss`
    Transform* poss = nullptr;          ///< the spot where the foul happens
    VirtualCamera* vcam1 = nullptr;     ///< the scene view
    VirtualCamera* vcam2 = nullptr;     ///< the referee view, live from the question on
    AudioSource* audioSource = nullptr; ///< the whistle, played once 2.5 s after the run starts
    GameObject* cnvs = nullptr;         ///< the answer panel with the buttons
    int rightinx = 2;                   ///< index in `buttons` of the right answer
    std::vector<Button*> buttons;       ///< the answer buttons, in index order; each calls ChooseRight(its index)
    Color greenn;                       ///< the chosen button's colour when it is right
    Color redd;                         ///< the chosen button's colour when it is wrong
    GameObject* winn = nullptr;         ///< wired, not used
    GameObject* losee = nullptr;        ///< wired, not used
    Animator* judge = nullptr;          ///< the referee: "Card" makes him show a card
    GameObject* crd = nullptr;          ///< the card, shown on a wrong answer
    GameObject* tutoobject = nullptr;   ///< tutorial hint, shown with the answer panel on a first play
    LoadVal* loadVal = nullptr;         ///< the level's result controller

    static constexpr Seconds kRunAfterStartSeconds = 0.2f;
    static constexpr Seconds kRunSeconds = 1.5f;
    static constexpr Seconds kWhistleAfterRunSeconds = 2.5f; ///< from the start of the run
    static constexpr Seconds kQuestionAfterWhistleSeconds = 1.0f;
    static constexpr Seconds kPanelAfterAnswerSeconds = 0.5f;
    static constexpr Seconds kHandOverAfterPanelSeconds = 1.5f;
    static constexpr int kSceneViewPriority = 10;
    static constexpr int kRefereeViewPriority = 100;

    /// Level contract start (progression start, tutorial key "dialog"), then the opening routine.
    void start() override;

    /// The opening: the run to `poss`, the whistle, then the referee view with the answer panel.
    Routine Later();
    /// The foul, when the run ends: "Hit" on the fouled player and "Slide" on the opponent together.
    void fall();
    /// An answer button's handler. Only the first valid answer counts; an index outside `buttons` is
    /// ignored and does not use up the answer.
    void ChooseRight(int ind);
    /// The end: the panel goes 0.5 s after the answer, the result is handed over 1.5 s later.
    Routine winlose(bool wins);

    /// True in tutorial mode (the key "dialog" was 0 at the start) (tools, tests).
    bool tutorial() const { return istuto; }
    /// True once an answer was chosen (tools, tests).
    bool answered() const { return isclik; }

private:
    bool istuto = false;
    bool isclik = false;
};

} // namespace md
