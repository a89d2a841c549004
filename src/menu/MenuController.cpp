/*
 * Runs the menu from a handful of stored values: start() loads them into members and shows either
 * the main menu or the country choice, and the button handlers then update members and store
 * together. Unlocked items are digit strings in which each character names an item, so "03" means
 * items 0 and 3. Timed endings run as routines or tweens whose handles are kept, so that a newer
 * tap can replace an older ending.
 */
#include "menu/MenuController.h"

#include <string>

#include "career/CountryLadder.h"
#include "career/LevelSequence.h"
#include "career/PrefKeys.h"
#include "platform/anim/Animator.h"
#include "platform/core/Saturating.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/analytics/Analytics.h"
#include "platform/services/Log.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiTween.h"

namespace md {

namespace {
// Gives a single character, so it holds only for 0 to 9: 3 gives "3", but 10 would give ":".
std::string digitOf(int indx) { return std::string(1, static_cast<char>('0' + indx)); }

/// The image of a shop button's child 0: the unlocked mark.
Image* unlockedMark(GameObject& button) {
    if (button.transform.childCount() == 0) return nullptr;
    return button.transform.child(0).gameObject().get<Image>();
}
} // namespace

// The range test keeps the search to digit characters, so a negative index or one of 10 and above
// always counts as locked.
bool MenuController::isUnlocked(const std::string& set, int indx) {
    return indx >= 0 && indx < kMaxShopItems && set.find(static_cast<char>('0' + indx)) != std::string::npos;
}

void MenuController::awake() { engine().analytics().initialize(); }

void MenuController::start() {
    PrefStore& store = prefs();
    level = store.getInt(keys::Level);
    money = store.getInt(keys::Money);
    MoneyT->text = std::to_string(money);

    if (store.getInt(keys::Cselect) == 1) {
        ladder->selectindx = CountryLadder::validCountry(store.getInt(keys::Country), log());
        ladder->upcount = store.getInt(keys::Upcount);
        Clothessall = store.getString(keys::Clothesmat);
        SelectedClothesMats = store.getInt(keys::SelectedClothesMats);
        AnimAlls = store.getString(keys::AnimAlls);
        SelectedAnim = store.getInt(keys::SelectedAnim);

        // The ladder already has its country and climb count by now, before it fills in its names
        // and replays the climbs.
        SetVal();
        // A stored outfit that this menu does not have falls back to the first one.
        if (SelectedClothesMats < 0 || SelectedClothesMats >= static_cast<int>(mats.size())) {
            log().info("menu: stored outfit " + std::to_string(SelectedClothesMats) + " is not in the shop, wearing 0");
            // Only the member changes; the stored number stays until UseClothes() writes a new
            // one. Outfit 0 must exist, because dress() indexes mats directly.
            SelectedClothesMats = 0;
        }
        dress(SelectedClothesMats);

        CountryGO->setActive(false);
        MenuGO->setActive(true);
        MoneyOb->setActive(true);
        playOB->setActive(true);
        ShopBtn->setActive(true);

        Waiter();
        LoadClothes();
        LoadAnims();
    } else {
        CountryGO->setActive(true);
        MenuGO->setActive(false);
        // The first item of each kind is free. The members also begin as "0", so the shop can be
        // used right after Doneslc() without reading these back.
        store.setString(keys::Clothesmat, "0");
        store.setString(keys::AnimAlls, "0");
        // `level` was read before this write, so on a fresh store it stays 0 for this visit, and
        // PlayGames() works from that member.
        store.setInt(keys::Level, kFirstLevel);
    }
}

void MenuController::update() {
    if (input().keyDown("P")) upp();
}

// ---- Country selection ----

void MenuController::CountrySlc(int indx) {
    // The index must belong to an entry of countryRct. Nothing is stored yet, so the player can
    // change the choice freely until Doneslc().
    imgref->setActive(true);
    ladder->selectindx = indx;
    if (auto* marker = imgref->get<RectTransform>())
        marker->anchoredPosition = countryRct[static_cast<std::size_t>(indx)]->anchoredPosition;
    isselect = true;
}

void MenuController::Doneslc() {
    if (!isselect) return;
    CountryGO->setActive(false);
    MenuGO->setActive(true);
    MoneyOb->setActive(true);
    prefs().setInt(keys::Country, ladder->selectindx);
    // Written after the country, since this flag is what makes the next start() read it.
    prefs().setInt(keys::Cselect, 1);
    SetVal();
    playOB->setActive(true);
    ShopBtn->setActive(true);
}

// ---- Main menu ----

void MenuController::PlayGames() {
    const LevelChoice choice = levelToEnter(engine().scenes(), level);
    if (choice.buildIndex > 0) {
        if (choice.storeLevel) prefs().setInt(keys::Level, choice.buildIndex);
        engine().loadScene(choice.buildIndex);
        return;
    }
    // No level is built yet: ask for the stored level anyway (the engine logs the missing scene).
    const bool inRange = level >= kFirstLevel && level <= kLastLevel;
    // A value past the last level is reset in the store as well; one below the first only makes
    // the request fall back to the first level.
    if (level > kLastLevel) prefs().setInt(keys::Level, kFirstLevel);
    engine().loadScene(inRange ? level : kFirstLevel);
}

void MenuController::upp() {
    ladder->requestMove(false);
    ladder->upcount = saturatingAdd(ladder->upcount, 1);
    prefs().setInt(keys::Upcount, ladder->upcount);
}

void MenuController::Waiter() { ladder->startRoutine(ladder->menuWaiter()); }

void MenuController::SetVal() { ladder->SetVal(); }

// ---- Shop ----

void MenuController::OpenShop() {
    TweenSystem& tweens = engine().tweens();
    // A tap during a slide turns the panel round: the earlier slide (and its completion) is dropped.
    tweens.cancel(panelSlide);
    if (!shopopen) {
        shopopen = true;
        MenuGO->setActive(false);
        playOB->setActive(false);
        vcam1->priority = kBackPriority;
        vcam2->priority = kFrontPriority;
        panelSlide = tweenAnchorY(tweens, *ShopGO, kShopOpenY, kSlideSeconds).handle();
    } else {
        shopopen = false;
        MenuGO->setActive(true);
        vcam1->priority = kFrontPriority;
        vcam2->priority = kBackPriority;
        // The play button returns only once the panel has slid away. Reopening during the slide
        // cancels this tween, so the button cannot appear over the open shop.
        GameObject* play = playOB;
        panelSlide = tweenAnchorY(tweens, *ShopGO, kShopClosedY, kSlideSeconds)
                         .setOnComplete([play] { play->setActive(true); })
                         .handle();
    }
}

void MenuController::ClothesToggle() {
    ClothesBtn->setActive(true);
    AnimationBtn->setActive(false);
}

void MenuController::AnimationToggle() {
    AnimationBtn->setActive(true);
    ClothesBtn->setActive(false);
}

// Only adds marks, so a button whose digit is absent keeps its look, and a repeated digit does no
// harm. Characters outside the button range are logged and passed over, which lets a damaged
// string still show its valid items.
void MenuController::markUnlocked(const std::string& set, const std::vector<GameObject*>& buttons) {
    for (char c : set) {
        const int i = c - '0';
        if (i < 0 || i >= static_cast<int>(buttons.size())) {
            log().info(std::string("menu: unlocked set holds '") + c + "', which is not an item; skipped");
            continue;
        }
        GameObject& button = *buttons[static_cast<std::size_t>(i)];
        if (auto* face = button.get<Image>()) face->sprite = btim;
        if (Image* mark = unlockedMark(button)) mark->enabled = true;
    }
}

void MenuController::LoadClothes() { markUnlocked(Clothessall, clothes); }

void MenuController::LoadAnims() { markUnlocked(AnimAlls, animators); }

void MenuController::note(const char* words) {
    if (!shopNote) return;
    shopNoteText->text = words;
    shopNote->setActive(true);
    // Without this, the earlier timer would hide the new words too soon: with notes at 0 s and 2
    // s, the second stays until 4.5 s instead of vanishing at 2.5 s.
    stopRoutine(noteEnd);
    noteEnd = startRoutine(hideNote());
}

Routine MenuController::hideNote() {
    co_await wait(kNoteSeconds);
    shopNote->setActive(false);
}

// Both refusals return before money, store or set is touched, so -1 means nothing changed except
// the note on screen.
int MenuController::unlockRandom(std::string& set, const char* key, const std::vector<GameObject*>& buttons) {
    if (money < kPrice) {
        note(kNoteTooPoor);
        return -1;
    }
    const int count = static_cast<int>(buttons.size());
    bool anyLocked = false;
    for (int i = 0; i < count && !anyLocked; ++i) anyLocked = !isUnlocked(set, i);
    // With everything of this kind unlocked there is nothing to draw: keep the money.
    if (!anyLocked) {
        log().info(std::string("menu: every item of ") + key + " is unlocked; nothing bought");
        note(kNoteAllUnlocked);
        return -1;
    }

    // The price and the item are one purchase on disk: both or neither.
    PrefBatch purchase(prefs());
    // The check at the top guarantees at least kPrice here, so the balance cannot go negative: 500
    // becomes 0.
    money -= kPrice;
    prefs().setInt(keys::Money, money);
    MoneyT->text = std::to_string(money);

    // Draws again until a locked index comes up; the loop can end because a locked item was found
    // above. With "03" and five buttons, 0 and 3 are thrown back until 1, 2 or 4 is drawn.
    int r = random().below(count);
    while (isUnlocked(set, r)) r = random().below(count);

    prefs().setString(key, prefs().getString(key) + digitOf(r));
    // `set` refers to the caller's member, so the Use operations accept the new item at once.
    set += digitOf(r);
    // The new item looks unlocked at once: its face and its mark.
    markUnlocked(digitOf(r), buttons);
    return r;
}

void MenuController::UnlockRandomClothes() {
    const int r = unlockRandom(Clothessall, keys::Clothesmat, clothes);
    // A refused purchase leaves the previously drawn index in place.
    if (r >= 0) clothesmat = r;
}

void MenuController::UnlockRandomAnimator() {
    const int r = unlockRandom(AnimAlls, keys::AnimAlls, animators);
    if (r >= 0) AnimSC = r;
}

// Changes one entry of a copy of the material list and assigns the copy back, so the character's
// other materials survive. A list with a single entry is first grown to two so that slot 1 exists.
// `indx` must lie within mats.
void MenuController::dress(int indx) {
    skmat = msh->materials;
    if (skmat.size() <= kOutfitSlot) skmat.resize(kOutfitSlot + 1);
    skmat[kOutfitSlot] = mats[static_cast<std::size_t>(indx)];
    msh->materials = skmat;
}

void MenuController::UseClothes(int indx) {
    // An unlocked digit may have no material behind it, so both tests are needed before dress();
    // the first also rules out negative indices.
    if (!isUnlocked(Clothessall, indx) || indx >= static_cast<int>(mats.size())) return;
    dress(indx);
    SelectedClothesMats = indx;
    prefs().setInt(keys::SelectedClothesMats, indx);
}

void MenuController::UseAnim(int indx) {
    if (!isUnlocked(AnimAlls, indx)) return;
    SelectedAnim = indx;
    // Celebrations sit 0.2 apart on the blend parameter: index 3 gives 0.6.
    playeranimator->setFloat("Blend", static_cast<float>(indx) * 0.2f);
    playeranimator->setBool("Win", true);
    prefs().setInt(keys::SelectedAnim, indx);
    // A tap during a preview restarts the full time; otherwise the earlier routine would clear
    // "Win" partway through the new celebration.
    stopRoutine(previewEnd);
    previewEnd = startRoutine(Stopanim());
}

// Clears only "Win"; the blend value and the chosen celebration stay as UseAnim() set them.
Routine MenuController::Stopanim() {
    co_await wait(kPreviewSeconds);
    playeranimator->setBool("Win", false);
}

} // namespace md
