/*
 * Runs a level's career bookkeeping from scene start to the next scene load. At the start it reads
 * the stored values, places a pitch, dresses the meshes and fills the ladder. When the round ends,
 * finishRound picks a screen and, on a win, stores progress and starts a repeating count that pays
 * the reward. League is read once at the start, and finishRound works on that copy, so the stored
 * values must be loaded before a round can end.
 */
#include "career/LoadVal.h"

#include <string>

#include "career/CountryLadder.h"
#include "career/LevelSequence.h"
#include "career/MoneyPulse.h"
#include "career/PrefKeys.h"
#include "platform/core/Saturating.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/services/Log.h"
#include "platform/ui/Ui.h"

namespace md {

namespace {
void show(GameObject* g) {
    if (g) g->setActive(true);
}
void stopPulse(GameObject* display) {
    if (!display) return;
    if (auto* pulse = display->get<MoneyPulse>()) pulse->enabled = false;
}
} // namespace

void LoadVal::start() {
    PrefStore& store = prefs();
    // 1. The career as stored.
    selectindx = CountryLadder::validCountry(store.getInt(keys::Country), log());
    const int storedUpcount = store.getInt(keys::Upcount);
    league = store.getInt(keys::League);
    log().info("league " + std::to_string(league));
    if (ladder) {
        ladder->selectindx = selectindx;
        ladder->upcount = storedUpcount;
    }

    // 2. The pitch of the league.
    fieldind = pitchIndexForLeague(league);
    // A short Sahalar list or a null entry leaves the level without a placed pitch, and `pitch`
    // keeps its earlier value.
    if (fieldind < static_cast<int>(Sahalar.size()) && Sahalar[fieldind]) {
        pitch = &engine().instantiate(*Sahalar[fieldind], kPitchPosition, Quat{1.0f, 0.0f, 0.0f, 0.0f});
        pitch->name = "pitch";
        pitch->setActive(true);
    }

    // 3. The player's side in the worn outfit.
    SelectedClothesMats = store.getInt(keys::SelectedClothesMats);
    if (SelectedClothesMats < 0 || SelectedClothesMats >= static_cast<int>(mats.size())) {
        log().info("stored SelectedClothesMats " + std::to_string(SelectedClothesMats) +
                   " is not an outfit; wearing outfit 0");
        SelectedClothesMats = 0;
    }
    if (!mats.empty()) {
        for (SkinnedMesh* mesh : msh) {
            if (!mesh) continue;
            skmat = mesh->materials;
            // A mesh with no slot `val` keeps its materials; with the default val of 1, that is
            // any mesh with fewer than two.
            if (val < 0 || val >= static_cast<int>(skmat.size())) continue;
            skmat[val] = mats[SelectedClothesMats];
            mesh->materials = skmat;
        }
    }

    // 4. Playing this level now: the play button comes back here.
    store.setInt(keys::Level, engine().sceneIndex());

    // 5. The ladder's names and flags.
    SetVal();
}

void LoadVal::SetVal() {
    if (ladder) ladder->SetVal();
}

void LoadVal::Waiter() {
    if (ladder) ladder->startRoutine(ladder->roundUpWaiter());
}

void LoadVal::startMoneyCount() {
    invokeRepeating("MoneyUp", 0.0f, kMoneyStepSeconds, [this] { MoneyUp(); });
}

void LoadVal::finishRound() {
    if (once) return;
    once = true;
    if (engine().onResult) engine().onResult(win);
    if (win) engine().feel(Felt::Win);
    // The crowd greets the result as its screen comes up.
    if (engine().onSound) engine().onSound(win ? "cheer" : "fail");
    PrefStore& store = prefs();
    // A win's "league" and "Level" reach the disk together or not at all.
    PrefBatch together(store);
    const int buildIndex = engine().sceneIndex();

    // Every fifth league a win climbs the ladder on the round-up screen instead.
    if (league > 0 && league % kRoundUpEvery == 0 && win && !fnsh) {
        fnsh = true;
        league = saturatingAdd(league, 1);
        // After level 11 this stores 12, which levelToEnter turns back into level 1.
        store.setInt(keys::Level, buildIndex + 1);
        show(rountuppcnv);
        Waiter();
        store.setInt(keys::League, league);
        startMoneyCount();
        return;
    }
    if (fnsh) return;
    show(Normalcnv);
    fnsh = true;
    if (win) {
        league = saturatingAdd(league, 1);
        store.setInt(keys::League, league);
        store.setInt(keys::Level, buildIndex + 1);
        startMoneyCount();
    } else {
        show(FailGo);
        show(HomeGo);
        stopPulse(mnyGO);
    }
}

void LoadVal::MoneyUp() {
    // Tests for more than 245, so calls 1 to 50 raise the label from 5 to 250 and call 51 ends the
    // count. Only that last call adds the reward to the stored money and shows the next and home
    // controls.
    if (money > kRoundReward - kMoneyStep) {
        // The name must match the one given in startMoneyCount, or the count would go on and pay
        // again at each step.
        cancelInvoke("MoneyUp");
        stopPulse(mnyGO);
        stopPulse(mnyGO2);
        prefs().setInt(keys::Money, saturatingAdd(prefs().getInt(keys::Money), money));
        show(nextGO);
        show(HomeGo);
        return;
    }
    money += kMoneyStep;
    const std::string label = std::to_string(money);
    if (mnyTxt) mnyTxt->text = label;
    if (mnyTxt2) mnyTxt2->text = label;
}

void LoadVal::NextRound() {
    const int here = engine().sceneIndex();
    const int next = nextBuiltLevel(engine().scenes(), here);
    if (next < 0) {
        goMenu();
        return;
    }
    // When the loop wraps, the play button starts over too.
    if (next <= here) prefs().setInt(keys::Level, next);
    engine().loadScene(next);
}

void LoadVal::RestartRound() { engine().loadScene(engine().sceneIndex()); }

void LoadVal::goMenu() { engine().loadScene(kMenuIndex); }

} // namespace md
