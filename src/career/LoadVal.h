#pragma once
// LoadVal: the career side of every level scene. At the scene start it places the pitch for the league,
// dresses the player's side in the worn outfit, stores "Level" and fills the country ladder. At the end
// the mini-game sets `win` and calls `finishRound()` (see LevelContract.h: `handOver`); LoadVal then shows
// the result screen, or every fifth league the round-up screen, counts the 250 reward up and stores money,
// league and next level. The screens' controls call NextRound, RestartRound and goMenu.
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/scene/Behaviour.h"

namespace md {

class CountryLadder;
class GameObject;
class SkinnedMesh;
class Text;

/// World position of every level's pitch.
inline constexpr Vec3 kPitchPosition{4.12f, 1.4f, 15.42f};
inline constexpr int kPitchTemplates = 5;
inline constexpr int kRoundReward = 250;
inline constexpr int kMoneyStep = 5;
inline constexpr Seconds kMoneyStepSeconds = 0.05f;
/// Every this many leagues, a win shows the round-up screen.
inline constexpr int kRoundUpEvery = 5;

/// The pitch template for a league read at the scene start: 0..5 -> 0, 6..10 -> 1, 11..15 -> 2,
/// 16..20 -> 3, 21 and more -> 4 (and 0 for a negative league).
constexpr int pitchIndexForLeague(int league) {
    if (league <= 5) return 0;
    if (league <= 10) return 1;
    if (league <= 15) return 2;
    if (league <= 20) return 3;
    return 4;
}

class LoadVal : public Cloneable<LoadVal, Behaviour> {
public:
    // ---- Fields, as the scene supplies them ----
    int val = 1;                      ///< material slot of every mesh in msh that gets the outfit
    int SelectedClothesMats = 0;      ///< the worn outfit ("SelectedClothesMats")
    std::vector<SkinnedMesh*> msh;    ///< the player's side
    std::vector<Color> mats;          ///< outfit materials by outfit index (Outfits.h)
    std::vector<Color> skmat;         ///< working copy of one mesh's material list
    std::vector<GameObject*> Sahalar; ///< the five pitch templates (inactive)
    int league = 0;                   ///< "league" at the scene start
    GameObject* rountuppcnv = nullptr; ///< round-up screen (inactive at start)
    GameObject* Normalcnv = nullptr;   ///< result screen (inactive at start)
    bool win = false;                  ///< the result, set by the mini-game right before finishRound
    CountryLadder* ladder = nullptr;   ///< the round-up screen's ladder (rows, labels, flags, upcount)
    int money = 0;                     ///< reward counted so far
    GameObject* mnyGO = nullptr;       ///< money display of the result screen (pulses while counting)
    GameObject* mnyGO2 = nullptr;      ///< money display of the round-up screen
    Text* mnyTxt = nullptr;
    Text* mnyTxt2 = nullptr;
    GameObject* nextGO = nullptr;      ///< next control (NextRound), inactive at start
    GameObject* HomeGo = nullptr;      ///< home control (goMenu), inactive at start
    GameObject* FailGo = nullptr;      ///< fail panel with the retry control (RestartRound), inactive at start
    int selectindx = 0;                ///< "Country" at the scene start
    int fieldind = 0;                  ///< index of the pitch template in Sahalar
    GameObject* pitch = nullptr;       ///< the pitch copy placed at the scene start

    // ---- For the mini-game ----
    /// Ends the level with the result in `win`. Only the first call in a scene acts.
    void finishRound();

    // ---- For the screens' controls ----
    /// Loads the next built level (11 -> 1, storing "Level" = 1 when the loop wraps).
    void NextRound();
    /// Reloads this level.
    void RestartRound();
    /// Loads the menu.
    void goMenu();

    // ---- Inner steps ----
    void start() override;
    /// One step of the money count-up (a repeating call named "MoneyUp", every 0.05 s).
    void MoneyUp();
    /// Fills the ladder (names and flags).
    void SetVal();
    /// The round-up sequence on the ladder (replay, one animated move, "Upcount" + 1).
    void Waiter();

    bool finished() const { return once; } ///< finishRound has run (tools, tests)
    bool shownResult() const { return fnsh; }

private:
    bool fnsh = false;
    bool once = false;
    void startMoneyCount();
};

} // namespace md
