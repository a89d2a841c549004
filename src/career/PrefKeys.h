#pragma once
// Every key the game keeps in the preference store. The store holds nothing else; spell keys through
// these names, never as literals. Missing integers read 0 and missing strings read "".
namespace md::keys {

// ---- Career ----
inline constexpr char Level[] = "Level";     ///< int: build index the play button enters (1..12)
inline constexpr char Money[] = "Money";     ///< int: the player's money
inline constexpr char League[] = "league";   ///< int: levels won so far; picks the pitch and the round-up
inline constexpr char Upcount[] = "Upcount"; ///< int: places the player's country has climbed
inline constexpr char Country[] = "Country"; ///< int: the player's country, 0..8
inline constexpr char Cselect[] = "Cselect"; ///< int: 1 once a country has been chosen

// ---- Shop ----
inline constexpr char Clothesmat[] = "Clothesmat";                   ///< string: unlocked outfits, one digit each
inline constexpr char AnimAlls[] = "AnimAlls";                       ///< string: unlocked celebrations, one digit each
inline constexpr char SelectedClothesMats[] = "SelectedClothesMats"; ///< int: the worn outfit
inline constexpr char SelectedAnim[] = "SelectedAnim";               ///< int: the celebration played on a win

// ---- Level bookkeeping ----
inline constexpr char Again[] = "again"; ///< int: starts of the five counting levels
inline constexpr char Ver[] = "ver";     ///< int: goalkeeper-block shot side, toggles 0/1 every start

// ---- Player's settings (the menu's settings panel; a missing key, or 0, means the switch is on) ----
inline constexpr char SoundOff[] = "SoundOff";         ///< int: 1 while sound is switched off
inline constexpr char VibrationOff[] = "VibrationOff"; ///< int: 1 while vibration is switched off
inline constexpr char StatsOff[] = "StatsOff";         ///< int: 1 while sharing play statistics is switched off

// ---- Tutorial keys, one per mini-game (1 once its tutorial was played; case-sensitive) ----
inline constexpr char TutoBlock[] = "block";         ///< GameController
inline constexpr char TutoFreekickk[] = "Freekickk"; ///< FreekickController (two k)
inline constexpr char TutoWall[] = "Wall";           ///< wallController
inline constexpr char TutoThrow[] = "Throw";         ///< ThrowController
inline constexpr char TutoPassing[] = "Passing";     ///< PassingController
inline constexpr char TutoPass2[] = "pass2";         ///< passing2Controller
inline constexpr char TutoSwitch[] = "switch";       ///< SwitchController
inline constexpr char TutoWave[] = "wave";           ///< waveController
inline constexpr char TutoTending[] = "tending";     ///< tendingController
inline constexpr char TutoNaked[] = "naked";         ///< nakedController
inline constexpr char TutoDialog[] = "dialog";       ///< dialogController

} // namespace md::keys
