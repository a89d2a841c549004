// The shop as it is drawn: each buy button's words, coin and price stand in one row inside its face with
// equal margins at both ends, the ink measured in the UI font; and the card of the outfit worn (and of the
// celebration chosen) carries the gold frame and tick, which follow a real tap on another card.
#include <gtest/gtest.h>

#include <string>

#include "app/backend/render/FontAtlas.h"
#include "menu/MenuRun.h"

namespace md {
namespace {

struct Ink {
    float min = 0.0f, max = 0.0f;
};

/// Where a one-line label's glyphs run along x on the screen, as its alignment puts them in its rect.
Ink inkOf(const UiSystem& ui, GameObject& label, FontAtlas& font) {
    const Text& t = *label.get<Text>();
    const ScreenRect r = ui.screenRect(label);
    const float width = font.lineWidth(t.text, t.fontSize * ui.scaleFactor());
    switch (t.align) {
    case TextAlign::Left: return {r.min.x, r.min.x + width};
    case TextAlign::Right: return {r.max.x - width, r.max.x};
    default: break;
    }
    const float middle = (r.min.x + r.max.x) * 0.5f;
    return {middle - width * 0.5f, middle + width * 0.5f};
}

GameObject& childNamed(GameObject& parent, const std::string& name) {
    for (std::size_t i = 0; i < parent.transform.childCount(); ++i) {
        GameObject& c = parent.transform.child(i).gameObject();
        if (c.name == name) return c;
    }
    ADD_FAILURE() << "no child " << name << " under " << parent.name;
    return parent;
}

TEST(ShopLayoutTest, EachBuyButtonShowsWordsCoinAndPriceInARowWithEvenMargins) {
    std::string error;
    auto font = FontAtlas::load(FontAtlas::defaultFontPaths(), &error);
    if (!font) GTEST_SKIP() << error;
    for (const char* page : {"ClothesTab", "AnimationTab"}) {
        SCOPED_TRACE(page);
        test::MenuRun run(test::returning());
        run.openShop();
        run.press(page);
        const std::string buyName = std::string(page) == "ClothesTab" ? "BuyClothesBtn" : "BuyAnimBtn";
        ASSERT_TRUE(run.shown(buyName));
        const UiSystem& ui = run.engine().ui();
        GameObject& face = run.object(buyName).transform.child(0).gameObject();
        const ScreenRect back = ui.screenRect(face);
        const Ink words = inkOf(ui, childNamed(face, "label"), *font);
        const Ink price = inkOf(ui, childNamed(face, "price"), *font);
        const ScreenRect coin = ui.screenRect(childNamed(face, "coin"));
        const float height = back.max.y - back.min.y;
        // A margin at each end of at least a fifth of the button's height, the two within a few pixels.
        const float left = words.min - back.min.x, right = back.max.x - price.max;
        EXPECT_GE(left, height * 0.2f);
        EXPECT_GE(right, height * 0.2f);
        EXPECT_NEAR(left, right, 4.0f);
        // In order, clear of each other.
        EXPECT_LT(words.max + 4.0f, coin.min.x) << "the words run into the coin";
        EXPECT_LT(coin.max.x + 4.0f, price.min) << "the price runs into the coin";
    }
}

TEST(ShopLayoutTest, TheWornOutfitsAndTheChosenCelebrationsCardsAreMarked) {
    test::MenuRun run(test::returning([](PrefStore& s) {
        s.setString("Clothesmat", "0123");
        s.setInt("SelectedClothesMats", 2);
        s.setString("AnimAlls", "01");
    }));
    run.openShop();
    auto marked = [&run](const std::string& kind, int count) {
        std::vector<int> on;
        for (int i = 0; i < count; ++i) {
            GameObject& card = run.object(kind + "[" + std::to_string(i) + "]");
            const bool badge = childNamed(card, "chosenBadge").activeInHierarchy();
            // The frame sits behind the card, on its plate (the card's sibling just before it).
            const Transform& parent = *card.transform.parent();
            GameObject* plate = nullptr;
            for (std::size_t k = 0; k + 1 < parent.childCount(); ++k)
                if (&parent.child(k + 1).gameObject() == &card) plate = &parent.child(k).gameObject();
            EXPECT_TRUE(plate != nullptr);
            const bool frame = plate && childNamed(*plate, "chosenFrame").activeInHierarchy();
            EXPECT_EQ(badge, frame) << kind << " " << i;
            if (badge) on.push_back(i);
        }
        return on;
    };
    EXPECT_EQ(marked("clothes", 8), std::vector<int>{2});
    run.press("clothes[1]");
    EXPECT_EQ(run.prefs().getInt("SelectedClothesMats"), 1);
    EXPECT_EQ(marked("clothes", 8), std::vector<int>{1});
    // A locked card takes no tap and no mark.
    run.press("clothes[6]");
    EXPECT_EQ(marked("clothes", 8), std::vector<int>{1});

    run.press("AnimationTab");
    EXPECT_EQ(marked("animators", 5), std::vector<int>{0});
    run.press("animators[1]");
    EXPECT_EQ(marked("animators", 5), std::vector<int>{1});
}

} // namespace
} // namespace md
