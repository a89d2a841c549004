#pragma once
// The menu scene's controller. On a fresh store it shows the country selection; once a country is
// confirmed it shows the main menu: money, the country ladder, the menu character in the worn outfit,
// the play button and the shop button. The shop is a panel of the same menu with two pages, outfits
// and celebrations: a buy button spends 500 on a random locked item, an item button equips an unlocked
// one. Unlocked items are kept as digit strings ("0", "03", ...) under "Clothesmat" and "AnimAlls".
//
// Every operation named after a control (CountrySlc, Doneslc, PlayGames, OpenShop, the toggles, the buy
// and use operations) is bound to a button by the menu scene; nothing else calls them.
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/tween/Tween.h"

namespace md {

class Animator;
class CountryLadder;
class GameObject;
class RectTransform;
class SkinnedMesh;
class Text;
class VirtualCamera;

class MenuController : public Cloneable<MenuController, Behaviour> {
public:
    static constexpr int kPrice = 500;                 ///< one random outfit or celebration
    static constexpr int kMaxShopItems = 10;           ///< unlocked sets hold one digit per item
    static constexpr Seconds kPreviewSeconds = 4.0f;   ///< a celebration preview lasts this long
    static constexpr Seconds kSlideSeconds = 1.0f;     ///< the shop panel's slide
    static constexpr float kShopOpenY = -100.0f;       ///< anchored y of the open shop panel
    static constexpr float kShopClosedY = -1604.0f;    ///< anchored y of the closed shop panel
    static constexpr int kFrontPriority = 100;         ///< virtual camera that drives the view
    static constexpr int kBackPriority = 10;
    static constexpr int kOutfitSlot = 1;              ///< material entry an outfit replaces (the shirt)

    // ---- Country ladder (its fields CountryName, selectindx, LittleImage, CountryShort, Countrynum,
    //      MyCountry, OtherCountry and upcount live on the shared ladder component) ----
    CountryLadder* ladder = nullptr;

    // ---- Country selection ----
    std::vector<RectTransform*> countryRct; ///< the nine country buttons, in country-index order
    GameObject* imgref = nullptr;           ///< marker over the chosen country (hidden at start)
    GameObject* CountryGO = nullptr;        ///< the country selection screen
    bool isselect = false;                  ///< a country button has been tapped

    // ---- Main menu ----
    GameObject* MenuGO = nullptr;    ///< the main menu screen (carries the ladder)
    int money = 0;                   ///< "Money" at start; shown and spent in the menu
    Text* MoneyT = nullptr;          ///< shows `money`
    GameObject* MoneyOb = nullptr;   ///< the money display
    int level = 0;                   ///< "Level" at start: what the play button enters
    GameObject* playOB = nullptr;    ///< the play button
    GameObject* ShopBtn = nullptr;   ///< the shop button
    SkinnedMesh* msh = nullptr;      ///< the menu character
    std::vector<Color> mats;         ///< outfit materials (shirt colours) by outfit index
    std::vector<Color> skmat;        ///< the material list being rewritten
    int SelectedClothesMats = 0;     ///< the worn outfit
    std::string Clothessall = "0";   ///< unlocked outfits
    std::string AnimAlls = "0";      ///< unlocked celebrations
    int SelectedAnim = 0;            ///< the chosen celebration

    // ---- Shop ----
    GameObject* ShopGO = nullptr;            ///< the shop panel; slides up into view and down out of it
    VirtualCamera* vcam1 = nullptr;          ///< menu view
    VirtualCamera* vcam2 = nullptr;          ///< shop view
    std::vector<GameObject*> clothes;        ///< outfit buttons by index; child 0 carries the unlocked mark
    std::vector<GameObject*> animators;      ///< celebration buttons by index, built the same way
    int clothesmat = 0;                      ///< outfit drawn by the last outfit purchase
    int AnimSC = 0;                          ///< celebration drawn by the last celebration purchase
    bool shopopen = false;                   ///< the shop panel is open
    GameObject* ClothesBtn = nullptr;        ///< the outfit page
    GameObject* AnimationBtn = nullptr;      ///< the celebration page
    Animator* playeranimator = nullptr;      ///< the menu character's: "Win" and "Blend"
    std::string btim = "round";              ///< button face sprite of an unlocked item
    GameObject* shopNote = nullptr;          ///< says why a buy button bought nothing (hidden at start)
    Text* shopNoteText = nullptr;            ///< its words

    static constexpr Seconds kNoteSeconds = 2.5f; ///< how long the shop's note stays up
    static constexpr const char* kNoteTooPoor = "Not enough money: a buy costs 500";
    static constexpr const char* kNoteAllUnlocked = "All unlocked: nothing left to buy";

    /// Creation: initialises the analytics client.
    void awake() override;
    /// Menu start: the main menu for a returning player, else the country selection.
    void start() override;
    /// Debug key P: one animated ladder move.
    void update() override;

    // ---- Country selection ----
    /// A country button: marks country `indx` (0..8) as the choice; the last tap counts.
    void CountrySlc(int indx);
    /// The confirm button: stores the chosen country and shows the main menu; nothing without a choice.
    void Doneslc();

    // ---- Main menu ----
    /// The play button: enters the stored level (1 when nothing or a value past the last is stored).
    void PlayGames();
    /// One animated ladder move, "Upcount" + 1.
    void upp();

    // ---- Shop ----
    /// The shop button: opens the shop when closed, closes it when open.
    void OpenShop();
    /// The outfit page tab.
    void ClothesToggle();
    /// The celebration page tab.
    void AnimationToggle();
    /// Marks the unlocked outfits (button face and unlocked mark).
    void LoadClothes();
    /// Marks the unlocked celebrations.
    void LoadAnims();
    /// The outfit page's buy button: 500 for a random locked outfit (not put on).
    void UnlockRandomClothes();
    /// The celebration page's buy button: 500 for a random locked celebration.
    void UnlockRandomAnimator();
    /// An outfit button: wears outfit `indx` when it is unlocked.
    void UseClothes(int indx);
    /// A celebration button: previews celebration `indx` for 4 s and chooses it, when it is unlocked.
    void UseAnim(int indx);

    /// True when the unlocked set `set` holds item `indx`.
    static bool isUnlocked(const std::string& set, int indx);

private:
    /// The menu replay of the ladder's earlier climbs.
    void Waiter();
    /// Fills the ladder's names and flags.
    void SetVal();
    /// Puts outfit `indx` on the menu character.
    void dress(int indx);
    /// Marks the items of `set` on `buttons`.
    void markUnlocked(const std::string& set, const std::vector<GameObject*>& buttons);
    /// Shared purchase: takes the price, draws a locked index, stores and marks it; -1 when nothing bought.
    int unlockRandom(std::string& set, const char* key, const std::vector<GameObject*>& buttons);
    /// Ends the celebration preview after 4 s.
    Routine Stopanim();
    /// Shows the shop's note with `words` for kNoteSeconds (a new note restarts the time).
    void note(const char* words);
    Routine hideNote();

    RoutineHandle previewEnd;
    RoutineHandle noteEnd;
    TweenHandle panelSlide;
};

} // namespace md
