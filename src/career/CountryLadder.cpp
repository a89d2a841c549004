#include "career/CountryLadder.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "career/PrefKeys.h"
#include "platform/core/Saturating.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Engine.h"
#include "platform/services/Log.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiTween.h"

namespace md {

namespace {

// Candidate triples for the other three rows; the last one without the player's country stands.
constexpr int kCandidates[4][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {6, 1, 0}};

constexpr int kPlaceChild = 3;
constexpr int kPlusChild = 4;
constexpr int kFlagChild = 2;
constexpr int kHighlightChild = 0;

Text* childText(GameObject& row, int index) {
    if (index >= static_cast<int>(row.transform.childCount())) return nullptr;
    return row.transform.child(index).gameObject().get<Text>();
}

Image* childImage(GameObject& row, int index) {
    if (index >= static_cast<int>(row.transform.childCount())) return nullptr;
    return row.transform.child(index).gameObject().get<Image>();
}

// Place label +delta (a decimal number; anything else reads as 0).
void addToPlace(GameObject& row, int delta) {
    Text* t = childText(row, kPlaceChild);
    if (!t) return;
    const int value = static_cast<int>(std::strtol(t->text.c_str(), nullptr, 10));
    t->text = std::to_string(value + delta);
}

// Plus label "+d" -> "+(d+delta)"; the digit is the one character after the "+".
void addToPlus(GameObject& row, int delta) {
    Text* t = childText(row, kPlusChild);
    if (!t) return;
    const char digit = t->text.size() >= 2 ? t->text[1] : '0';
    const int value = (digit >= '0' && digit <= '9' ? digit - '0' : 0) + delta;
    t->text = "+" + std::to_string(value);
}

RectTransform* rectOf(GameObject& g) { return g.get<RectTransform>(); }

/// Makes `row` the last of its siblings, so it is drawn after (over) them; its placement is unchanged.
void drawOnTop(GameObject& row) {
    Transform* parent = row.transform.parent();
    if (!parent || &parent->child(parent->childCount() - 1) == &row.transform) return;
    row.transform.setParent(nullptr, false);
    row.transform.setParent(parent, false);
}

} // namespace

std::string flagSprite(int countryIndex) { return "flag:" + std::to_string(countryIndex); }

int CountryLadder::validCountry(int stored, Log& log) {
    if (stored >= 0 && stored < kCountryCount) return stored;
    log.info("stored Country " + std::to_string(stored) + " is not a country; using 0");
    return 0;
}

void CountryLadder::SetVal() {
    const int own = (selectindx >= 0 && selectindx < static_cast<int>(CountryName.size())) ? selectindx : 0;
    auto flagOf = [this](int country) {
        return country < static_cast<int>(LittleImage.size()) ? LittleImage[country] : flagSprite(country);
    };
    // 1. The player's name, and its flag on row entry 0.
    if (MyCountry) MyCountry->text = CountryName[own];
    if (!CountryShort.empty() && CountryShort[0])
        if (Image* flag = childImage(*CountryShort[0], kFlagChild)) flag->sprite = flagOf(own);
    // 2. Every candidate without the player's country is written, so the last such one stands.
    for (const auto& triple : kCandidates) {
        if (triple[0] == own || triple[1] == own || triple[2] == own) continue;
        for (int i = 0; i < 3; ++i) {
            if (i < static_cast<int>(OtherCountry.size()) && OtherCountry[i])
                OtherCountry[i]->text = CountryName[triple[i]];
            if (i + 1 < static_cast<int>(CountryShort.size()) && CountryShort[i + 1])
                if (Image* flag = childImage(*CountryShort[i + 1], kFlagChild)) flag->sprite = flagOf(triple[i]);
        }
    }
}

void CountryLadder::exchange(GameObject& player, GameObject& above) {
    addToPlace(player, -1);
    addToPlace(above, +1);
    addToPlus(player, +1);
    addToPlus(above, -1);
    CountryShort[Countrynum] = &above;
    CountryShort[Countrynum + 1] = &player;
    ++Countrynum;
}

void CountryLadder::requestMove(bool men, Seconds pause, std::function<void()> started) {
    moves.pending.push_back(Move{men, pause, std::move(started)});
    if (!engine().routines().running(moves.runner)) moves.runner = startRoutine(runMoves());
}

Routine CountryLadder::runMoves() {
    TweenSystem& tweens = engine().tweens();
    while (!moves.pending.empty()) {
        Move next = std::move(moves.pending.front());
        moves.pending.pop_front();
        moves.oneRunning = true;
        if (next.pause > 0.0f) co_await wait(next.pause);
        if (next.started) next.started();
        // With no row above the player's, a move does nothing.
        if (!canClimb()) {
            moves.oneRunning = false;
            continue;
        }
        const bool men = next.men;
        // 1. The player's row and the row above, as they stand now.
        GameObject* p = CountryShort[Countrynum];
        GameObject* q = CountryShort[Countrynum + 1];
        RectTransform* pr = rectOf(*p);
        RectTransform* qr = rectOf(*q);
        const Vec2 pPos = pr ? pr->anchoredPosition : Vec2{0.0f};
        // The climbing row is drawn over the others (siblings draw in order) while it passes them.
        drawOnTop(*p);
        if (men) {
            // 2. Instant: the rows trade places in the next frame.
            co_await wait(0.0f);
            if (pr && qr) std::swap(pr->anchoredPosition, qr->anchoredPosition);
            exchange(*p, *q);
            moves.oneRunning = false;
            continue;
        }
        // 3. Animated: the highlight grows, then both rows slide, then the highlight shrinks back.
        GameObject* highlight =
            static_cast<int>(p->transform.childCount()) > kHighlightChild ? &p->transform.child(kHighlightChild).gameObject() : nullptr;
        if (highlight) tweens.scale(*highlight, highlight->transform.localScale * kHighlightGrow, kHighlightSeconds);
        co_await wait(kHighlightSeconds);
        const Vec2 qPos = qr ? qr->anchoredPosition : Vec2{0.0f};
        CountryLadder* self = this;
        moves.shrinkBack = {};
        moves.playerSlide = tweenAnchor(tweens, *p, qPos, kSwapSeconds)
                                .setOnComplete([self] {
                                    GameObject* row = self->CountryShort[self->Countrynum];
                                    if (static_cast<int>(row->transform.childCount()) <= kHighlightChild) return;
                                    GameObject& h = row->transform.child(kHighlightChild).gameObject();
                                    self->moves.shrinkBack =
                                        self->engine().tweens().scale(h, h.transform.localScale / kHighlightGrow, kSwapSeconds).handle();
                                })
                                .handle();
        moves.aboveSlide = tweenAnchor(tweens, *q, pPos, kSwapSeconds).handle();
        exchange(*p, *q);
        // The next move starts once both rows stand in their new places and the highlight is back.
        co_await waitUntil([self, &tweens] {
            return !tweens.running(self->moves.playerSlide) && !tweens.running(self->moves.aboveSlide) &&
                   !tweens.running(self->moves.shrinkBack);
        });
        moves.oneRunning = false;
    }
}

Routine CountryLadder::roundUpWaiter() {
    // 1. Replay the earlier climbs (past the top a climb does nothing, so a huge stored count is cut).
    for (int i = 0; i < std::min(upcount, kLadderRows - 1); ++i) requestMove(true, kRoundUpReplayWait);
    // 2. This round-up's climb, animated; 3. "Upcount" stored as it starts, not when it ends.
    requestMove(false, kRoundUpMoveWait, [this] {
        upcount = saturatingAdd(upcount, 1);
        engine().prefs().setInt(keys::Upcount, upcount);
    });
    co_return;
}

Routine CountryLadder::menuWaiter() {
    // As many climbs as were stored when the menu started; a key P meanwhile adds its own move.
    for (int i = 0; i < std::min(upcount, kLadderRows - 1); ++i) requestMove(true, kMenuReplayWait);
    co_return;
}

// ---- Builder ----

CountryLadder& buildCountryLadder(Engine& engine, GameObject& parent, const CountryLadderLayout& layout) {
    const float pitch = layout.rowSize.y + layout.rowGap;
    const Vec2 size{layout.rowSize.x, pitch * kLadderRows - layout.rowGap};

    GameObject& root = engine.spawn(layout.name, &parent);
    root.add<RectTransform>(RectTransform::at(layout.anchor, layout.position, size));
    auto& ladder = root.add<CountryLadder>();

    const Color rowColors[kLadderRows] = {Color::rgb(255, 214, 64), Color::rgb(235, 240, 248),
                                          Color::rgb(235, 240, 248), Color::rgb(235, 240, 248)};
    for (int i = 0; i < kLadderRows; ++i) {
        const std::string index = "[" + std::to_string(i) + "]";
        GameObject& row = engine.spawn("CountryShort" + index, &root);
        // Bottom place is entry 0; rows stand upward from the ladder's bottom edge.
        row.add<RectTransform>(RectTransform::at({0.5f, 0.0f}, {0.0f, layout.rowSize.y * 0.5f + pitch * i},
                                                 layout.rowSize));
        const float w = layout.rowSize.x;
        const float h = layout.rowSize.y;

        // 0: highlight (the row's plate, grown by an animated move)
        GameObject& plate = engine.spawn("highlight", &row);
        plate.add<RectTransform>(RectTransform::fill());
        plate.add<Image>(rowColors[i], "round");

        // 1: name label
        GameObject& name = engine.spawn(i == 0 ? std::string("MyCountry") : "OtherCountry[" + std::to_string(i - 1) + "]", &row);
        name.add<RectTransform>(RectTransform::at({0.0f, 0.5f}, {w * 0.56f, 0.0f}, {w * 0.44f, h * 0.8f}));
        Text& nameText = name.add<Text>("", h * 0.42f, Color::rgb(25, 30, 45));
        nameText.align = TextAlign::Left;

        // 2: flag
        GameObject& flag = engine.spawn("flag", &row);
        flag.add<RectTransform>(RectTransform::at({0.0f, 0.5f}, {w * 0.22f, 0.0f}, {h * 1.1f, h * 0.72f}));
        flag.add<Image>(Color{}, flagSprite(0));

        // 3: place label (bottom row is 4th)
        GameObject& place = engine.spawn("place", &row);
        place.add<RectTransform>(RectTransform::at({0.0f, 0.5f}, {w * 0.07f, 0.0f}, {h * 0.7f, h * 0.8f}));
        place.add<Text>(std::to_string(kLadderRows - i), h * 0.5f, Color::rgb(25, 30, 45));

        // 4: plus label
        GameObject& plus = engine.spawn("plus", &row);
        plus.add<RectTransform>(RectTransform::at({1.0f, 0.5f}, {-w * 0.1f, 0.0f}, {h * 1.2f, h * 0.8f}));
        plus.add<Text>(i == 0 ? "+0" : "+1", h * 0.44f, Color::rgb(30, 140, 60));

        ladder.CountryShort.push_back(&row);
        if (i == 0) ladder.MyCountry = &nameText;
        else ladder.OtherCountry.push_back(&nameText);
    }
    for (int c = 0; c < kCountryCount; ++c) ladder.LittleImage.push_back(flagSprite(c));
    return ladder;
}

} // namespace md
