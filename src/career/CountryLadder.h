#pragma once
// The country ladder: four standings rows, the player's country and three others. The player's row starts
// at the bottom and climbs one row at every league round-up. LoadVal (round-up screen) and MenuController
// (main menu) each point at one of these, on the object that holds the four rows.
//
// A row is a RectTransform with children by index: 0 highlight image, 1 name label, 2 flag image,
// 3 place label (a decimal number), 4 plus label ("+" and one digit). `buildCountryLadder` lays it out.
#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/tween/Tween.h"

namespace md {

class Engine;
class GameObject;
class Text;

inline constexpr int kCountryCount = 9;
inline constexpr int kLadderRows = 4;

/// Country names by country index; the flags "flag:0".."flag:8" follow the same order.
inline constexpr std::array<const char*, kCountryCount> kCountryNames = {
    "USA", "ITALY", "RUSSIA", "GER", "FRANCE", "TURKEY", "BRAZIL", "ARG", "POR"};

/// The flag sprite of a country index.
std::string flagSprite(int countryIndex);

class CountryLadder : public Cloneable<CountryLadder, Behaviour> {
public:
    static constexpr float kHighlightGrow = 1.15f;
    static constexpr Seconds kHighlightSeconds = 0.4f;
    static constexpr Seconds kSwapSeconds = 0.2f;
    static constexpr Seconds kRoundUpReplayWait = 0.005f;
    static constexpr Seconds kRoundUpMoveWait = 0.02f;
    static constexpr Seconds kMenuReplayWait = 0.02f;

    // ---- Fields (the scene supplies rows, labels and flags) ----
    std::vector<std::string> CountryName{kCountryNames.begin(), kCountryNames.end()};
    int selectindx = 0;                    ///< the player's country ("Country")
    std::vector<std::string> LittleImage;  ///< flag sprites by country index
    std::vector<GameObject*> CountryShort; ///< the rows, bottom place first; entry Countrynum is the player's
    int Countrynum = 0;                    ///< index in CountryShort of the player's row
    Text* MyCountry = nullptr;             ///< name label of the player's row
    std::vector<Text*> OtherCountry;       ///< name labels of the rows that start as entries 1, 2, 3
    int upcount = 0;                       ///< places climbed so far ("Upcount")

    /// A stored country index, or 0 with a log line when it is not 0..8.
    static int validCountry(int stored, Log& log);

    /// Fills names and flags: the player's on row entry 0, three others on entries 1..3.
    void SetVal();
    /// True when there is a row above the player's row to swap with.
    bool canClimb() const { return Countrynum + 1 < static_cast<int>(CountryShort.size()); }

    /// Asks for one move of the player's row up by one place (RoundUpp / UpRank): `men` true = instant
    /// (next frame), false = animated (highlight grows for 0.4 s, then both rows slide for 0.2 s and the
    /// highlight shrinks back for 0.2 s). The climbing row is drawn over the others from the move's start.
    /// Moves run one after another in the order asked: a move asked for while another runs waits until
    /// that one has finished, then pauses `pause` seconds, then works
    /// on the player's row as it stands. `started` (optional) runs as the move starts, also when there is
    /// no row above the player's and the move does nothing.
    void requestMove(bool men, Seconds pause = 0.0f, std::function<void()> started = {});
    /// True while a move runs or waits.
    bool moving() const { return !moves.pending.empty() || moves.oneRunning; }
    /// LoadVal's round-up sequence: `upcount` instant moves 0.005 s apart, then after 0.02 s an animated
    /// move; as that move starts "Upcount" = upcount + 1 is stored (also when there was no row left to
    /// climb). Returns at once; the moves run on.
    Routine roundUpWaiter();
    /// MenuController's replay: `upcount` instant moves 0.02 s apart (as many as `upcount` held when the
    /// replay began); writes nothing. Returns at once; the moves run on.
    Routine menuWaiter();

private:
    /// Step 4 of a move: labels, the swap in CountryShort, Countrynum + 1.
    void exchange(GameObject& player, GameObject& above);
    /// Runs the asked-for moves, oldest first, until none is left.
    Routine runMoves();

    struct Move {
        bool men;
        Seconds pause;
        std::function<void()> started;
    };
    /// The moves of this ladder; a copied ladder starts with none (its runner is its own).
    struct Moves {
        std::deque<Move> pending; ///< asked for and not yet started
        bool oneRunning = false;  ///< a move has started and not yet finished (runMoves is working on it)
        RoutineHandle runner;
        TweenHandle playerSlide, aboveSlide, shrinkBack;
        Moves() = default;
        Moves(const Moves&) {}
        Moves& operator=(const Moves&) { return *this; }
    } moves;
};

/// Where the builder puts the ladder inside its parent rect (canvas units, y up).
struct CountryLadderLayout {
    Vec2 anchor{0.5f, 0.5f};      ///< in the parent rect
    Vec2 position{0.0f, 0.0f};    ///< centre of the ladder from the anchor
    /// One row. An animated move grows the climbing row's highlight by kHighlightGrow, so a board should
    /// leave that much room round the rows.
    Vec2 rowSize{780.0f, 120.0f};
    float rowGap = 18.0f;         ///< between rows
    std::string name = "ladder";
};

/// Builds the four rows under `parent` (a UI object) and a CountryLadder wired to them. Objects are named
/// after the fields: "CountryShort[i]", "MyCountry", "OtherCountry[i]". Place labels start 4, 3, 2, 1 and
/// plus labels "+0" (player) and "+1". SetVal is not called.
CountryLadder& buildCountryLadder(Engine& engine, GameObject& parent, const CountryLadderLayout& layout = {});

} // namespace md
