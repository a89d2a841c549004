#pragma once
// The crowd-wave level (build index 3): a close stand on the west touchline, seen from the pitch. Its five
// sections of seated fans, left to right, are the crowd groups "group1[i]" .. "group5[i]" the wave runs
// through; group6, which nothing uses, is wired empty (every fan costs animation and drawing each frame).
// The progress bar "scbar" (with "scrollbar", "scbarimage" and the window markers "gr1" .. "gr4" under it,
// each where the bar's handle is during its window) sits at the top, the tap marker "hndl" at the bottom,
// the tutorial hint "tutoOB" between them; all wired to one waveController (named "waveController").
// WaveCues ticks a window's marker once it is answered and lights the TAP circle only while a tap
// counts; the hint goes with the tap, and the TAP circle with the wave's end (the shell's HintGuard).
//
// Input plans (times in real seconds from the scene's load; a tap anywhere counts): window 1 opens at
// 0.4 s and lasts 4 s unless answered; an answered window's rest runs at normal speed, and the next one
// opens 0.7 s after the tap.
//   win   a tap one second into each of the four windows
//   lose  no tap at all; one tap before the first window opens; taps in windows 1 to 3 only
#include <vector>

#include "career/Pitches.h"
#include "platform/core/Types.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/Behaviour.h"

namespace md {

class Engine;
class GameObject;
class Image;
class Text;
class waveController;

/// What the wave's markers say at a glance: a window's marker turns into a green tick once its tap is
/// taken, and the TAP circle is lit only while a tap counts (dimmed during the rises and once answered).
/// Lit or dim, the circle is opaque on a dark rim and its word stands out from its face.
class WaveCues : public Cloneable<WaveCues, Behaviour> {
public:
    const waveController* wave = nullptr;
    std::vector<Image*> markers;     ///< gr1 .. gr4's faces
    std::vector<Text*> numbers;      ///< their numbers
    Image* tap = nullptr;            ///< the face inside hndl's rim ("tapFace")
    Text* tapText = nullptr;

    static constexpr Color kDoneColor = Color::rgb(46, 190, 96);
    static constexpr const char* kDoneMark = "\u2713";
    static constexpr Color kTapRim = Color::rgb(20, 24, 34);
    static constexpr Color kTapLitFace = Color::rgb(255, 200, 40);
    static constexpr Color kTapLitInk = Color::rgb(20, 24, 34);
    static constexpr Color kTapDimFace = Color::rgb(56, 64, 88);
    static constexpr Color kTapDimInk = Color::rgb(236, 238, 244);

    void update() override;
};

/// World layout of the stand, from the middle of its hoarding's face on the grass: the stand sits on the
/// league's pitch just behind the west touchline, level with the halfway line, and faces the pitch (+x).
namespace crowdwave {
inline constexpr Vec3 kStandFront = kFieldCentre + Vec3{-35.2f, 0.0f, 0.0f};
inline constexpr int kSections = 5;     ///< one per crowd group the wave runs through
inline constexpr int kRows = 3;
inline constexpr int kSeatsPerRow = 2;  ///< per section
inline constexpr float kDepth = 6.0f;   ///< hoarding to back wall, where the pitch's own stands begin
inline constexpr float kFirstFloorY = 1.1f; ///< above the grass
inline constexpr float kRowRise = 0.55f;
inline constexpr float kRowDepth = 1.0f;
inline constexpr float kHoardingDepth = 0.4f;
inline constexpr float kSeatPitch = 0.72f;
inline constexpr float kAisle = 0.45f;
inline constexpr float kSectionWidth = kSeatsPerRow * kSeatPitch + kAisle;
/// z offset of the middle of section `s` (0-based) from kStandFront; section 0 is the left one seen from
/// the pitch.
constexpr float sectionOffset(int s) { return (static_cast<float>(s) - (kSections - 1) * 0.5f) * kSectionWidth; }
} // namespace crowdwave

/// Lays out the level on the level shell.
void buildCrowdWave(Engine& engine);

/// Real times of taps `tapAfterOpenSeconds` into each of the first `windows` tap windows, when each of
/// them is answered that way.
std::vector<double> crowdWaveTapTimes(double tapAfterOpenSeconds, int windows = 4);
/// A tap one second into each window: wins.
std::vector<ScriptStep> crowdWaveWinPlan();
/// Losing plans: no tap; a tap before the first window; windows 1 to 3 answered, window 4 missed.
std::vector<std::vector<ScriptStep>> crowdWaveLosePlans();

} // namespace md
