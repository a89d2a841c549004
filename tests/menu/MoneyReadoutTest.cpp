// The money readout beside its coin: whatever amount is stored, the amount's rect stays clear of the
// coin and inside its panel, the panel clears the shop button, and the amount drawn in the UI font fits
// its rect.
#include <gtest/gtest.h>

#include <string>

#include "app/backend/render/FontAtlas.h"
#include "menu/MenuRun.h"

namespace md {
namespace {

struct Amount {
    const char* name;
    int money;
};

class MoneyReadout : public ::testing::TestWithParam<Amount> {};

TEST_P(MoneyReadout, FitsBesideItsCoin) {
    const Amount& c = GetParam();
    test::MenuRun run(test::returning([&](PrefStore& s) { s.setInt("Money", c.money); }));
    run.advance(0.1);
    ASSERT_TRUE(run.shown("MoneyOb"));
    const UiSystem& ui = run.engine().ui();
    GameObject& amount = run.object("MoneyT");
    GameObject& panel = run.object("MoneyOb");
    GameObject& coin = panel.transform.child(0).gameObject();
    ASSERT_EQ(coin.name, "coin");
    ASSERT_EQ(amount.get<Text>()->text, std::to_string(c.money));

    const ScreenRect text = ui.screenRect(amount), icon = ui.screenRect(coin), back = ui.screenRect(panel);
    EXPECT_GE(text.min.x, icon.max.x) << "the amount's rect runs over the coin";
    EXPECT_LE(text.max.x, back.max.x);
    EXPECT_GE(icon.min.x, back.min.x);
    EXPECT_LE(back.max.x, static_cast<float>(run.engine().screenSize().x));
    EXPECT_GE(back.min.x, ui.screenRect(run.object("ShopBtn")).max.x) << "the panel reaches the shop button";

    std::string error;
    auto font = FontAtlas::load(FontAtlas::defaultFontPaths(), &error);
    if (!font) GTEST_SKIP() << error;
    const float pixels = amount.get<Text>()->fontSize * ui.scaleFactor();
    EXPECT_LE(font->lineWidth(amount.get<Text>()->text, pixels), text.max.x - text.min.x) << "the ink is wider than its rect";
}

INSTANTIATE_TEST_SUITE_P(Cases, MoneyReadout,
                         ::testing::Values(Amount{"Nothing", 0}, Amount{"FourDigits", 1250}, Amount{"FiveDigits", 99999},
                                           Amount{"Largest", 2147483647}, Amount{"Smallest", -2147483647 - 1}),
                         [](const ::testing::TestParamInfo<Amount>& info) { return std::string(info.param.name); });

} // namespace
} // namespace md
