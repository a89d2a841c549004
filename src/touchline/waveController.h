#pragma once
// The crowd-wave level. A wave runs through the stand by itself, one crowd group after the other: a group
// stands up, and while it still stands the game drops to a tenth of its speed and waits for one tap. The
// tap brings normal speed back and passes the wave on. Groups 1 to 4 each need a tap; group 5 rises as
// the finish. Four answered windows win; a window that closes unanswered loses. A progress bar fills
// while the wave runs.
//
// Game time from the scene start (the wave beat `w` is 0.8 s; rises and windows last half of it):
//   rise 1 0-0.4, window 1 0.4-0.8, rise 2 -1.2, window 2 -1.6, rise 3 -2.0, window 3 -2.4, rise 4 -2.8,
//   window 4 -3.2, finish (group 5 up) -4.0; won: complete 5.0, hand-over 6.0, then the next level loads
//   as soon as the result screen has stored the reward. A miss in window N: hand-over 0.8 N + 1.5 s.
//   No fail event is sent. A window is 0.4 s of game time: up to 4 s of real time in slow motion.
#include <vector>

#include "platform/core/Types.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"

namespace md {

class Animator;
class GameObject;
class Image;
class LoadVal;
class ScrollBar;

class waveController : public Cloneable<waveController, Behaviour> {
public:
    // ---- Wired by the scene ----
    std::vector<Animator*> group1; ///< the crowd groups the wave runs through, in order; bool "Up" stands
    std::vector<Animator*> group2;
    std::vector<Animator*> group3;
    std::vector<Animator*> group4;
    std::vector<Animator*> group5; ///< the finish: rises after window 4 and stands one beat
    std::vector<Animator*> group6; ///< wired, not used
    GameObject* scbar = nullptr;      ///< the progress bar's object: shown when the wave starts, hidden at the end
    ScrollBar* scrollbar = nullptr;   ///< the progress bar; its value is the wave's progress
    GameObject* winn = nullptr;       ///< wired, not used
    GameObject* losee = nullptr;      ///< wired, not used
    Image* scbarimage = nullptr;      ///< wired, not used
    GameObject* hndl = nullptr;       ///< pulses on every accepted tap
    GameObject* gr1 = nullptr;        ///< pulse on the tap that answers window 1, 2, 3, 4
    GameObject* gr2 = nullptr;
    GameObject* gr3 = nullptr;
    GameObject* gr4 = nullptr;
    GameObject* tutoOB = nullptr;     ///< tutorial hint, shown while a window is open on a first play
    LoadVal* loadVal = nullptr;       ///< the level's result controller

    // ---- Tuning ----
    static constexpr int kWindows = 4;
    static constexpr float kSlowTimeScale = 0.1f;
    static constexpr float kBarStep = 0.01f;
    static constexpr Seconds kBarStepSeconds = 0.036f;
    static constexpr float kTapPulse = 1.5f;    ///< hndl grows by this on a tap
    static constexpr float kWindowPulse = 1.4f; ///< the answered window's marker grows by this
    static constexpr Seconds kPulseUpSeconds = 0.1f;
    static constexpr Seconds kPulseBackSeconds = 0.2f;

    /// Level contract start, then the wave.
    void start() override;
    /// Taps: the first press in an open window answers it.
    void update() override;

    /// One progress step (the repeating call "bardown").
    void bardown();
    /// The wave: four rises with their tap windows, then the finish.
    Routine shake();
    /// The end: normal speed, bar hidden; won: complete, hand-over, next level; lost: hand-over only.
    Routine win(bool iswin);

    // ---- State, for tools and tests ----
    /// Window `n` (1..4) was answered by a tap.
    bool answered(int n) const;
    bool tapWindowOpen() const { return isTouch; }
    bool tutorial() const { return istuto; }
    float progress() const { return barsize; }

private:
    /// Half a beat: a rise or a tap window.
    Seconds halfBeat() const { return w * 0.5f; }
    std::vector<Animator*>& group(int n);
    void openWindow(int n);
    /// Closes window `n`; false when it was missed (the wave ends there).
    bool closeWindow(int n);
    void pulse(GameObject& marker, float factor);

    bool isTouch = false;
    float w = 0.8f;
    float barsize = 0.0f;
    bool t1 = false;
    bool t2 = false;
    bool t3 = false;
    bool t4 = false;
    bool istuto = false;
};

} // namespace md
