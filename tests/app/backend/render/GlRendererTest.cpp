#include "app/backend/render/GlRenderer.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <bitset>

#include <glm/gtc/matrix_transform.hpp>

#include "app/run/Screenshot.h"
#include "app/backend/SdlWindow.h"
#include "platform/prefs/ScratchFolder.h"

namespace md {
namespace {

constexpr Vec4 kGrass{0.2f, 0.6f, 0.2f, 1.0f};

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    Vec3 at(Vec2 p) const { // 0..255 per channel
        const int x = std::clamp(static_cast<int>(p.x), 0, width - 1), y = std::clamp(static_cast<int>(p.y), 0, height - 1);
        const std::uint8_t* px = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {px[0], px[1], px[2]};
    }
};

// What the frame's own matrices say a world point's pixel is (origin top-left).
Vec2 toPixel(const RenderFrame& f, Vec3 world) {
    const Vec4 clip = f.proj * f.view * Vec4(world, 1.0f);
    const Vec2 ndc = Vec2(clip) / clip.w;
    return {(ndc.x + 1.0f) * 0.5f * f.width, (1.0f - ndc.y) * 0.5f * f.height};
}

// The lighting the renderer promises: colour x (ambient + sun x n.-sunDirection), clamped; 0..255.
Vec3 lit(Vec4 color, Vec3 normal, const RenderFrame& f) {
    const Vec3 light = f.ambient + f.sunColor * std::max(0.0f, glm::dot(normal, -glm::normalize(f.sunDirection)));
    return glm::min(Vec3(color) * light, Vec3(1.0f)) * 255.0f;
}

// Camera at eye height 2 looking level along +z: the horizon is the middle row. A wide green ground.
RenderFrame eyeLevelFrame(int width, int height) {
    RenderFrame f;
    f.width = width;
    f.height = height;
    f.cameraPosition = {0.0f, 2.0f, 0.0f};
    f.view = glm::lookAtLH(f.cameraPosition, f.cameraPosition + Vec3{0, 0, 1}, Vec3{0, 1, 0});
    f.proj = glm::perspectiveLH_NO(glm::radians(60.0f), static_cast<float>(width) / height, 0.1f, 1000.0f);
    f.meshes.push_back({Primitive::Plane, glm::scale(Mat4{1.0f}, Vec3{100.0f, 1.0f, 100.0f}), kGrass, false});
    return f;
}

DrawUI uiRect(Vec2 min, Vec2 max, Vec4 color, std::string sprite = "") {
    DrawUI item;
    item.min = min;
    item.max = max;
    item.color = color;
    item.sprite = std::move(sprite);
    return item;
}

struct Probe {
    std::string what;
    Vec2 pixel;
    Vec3 expected; // 0..255
    float tolerance;
};

void expectProbes(const Image& image, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        const Vec3 got = image.at(p.pixel);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], p.expected[c], p.tolerance)
                << "channel " << c << " at (" << p.pixel.x << ", " << p.pixel.y << ")";
    }
}

class GlRendererTest : public ::testing::TestWithParam<GlApi> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        window = SdlWindow::open(540, 960, "render test", &error, GetParam());
        if (!window) GTEST_SKIP() << error;
        if (window->api() != GetParam()) GTEST_SKIP() << "no " << glApiName(GetParam()) << " context here";
        window->setVsync(false);
        renderer = GlRenderer::create(window->api(), &error);
        ASSERT_NE(renderer, nullptr) << error;
    }

    Image render(const RenderFrame& frame) {
        renderer->draw(frame);
        Image image{frame.width, frame.height, Screenshot::readPixels(frame.width, frame.height)};
        if (const char* dir = std::getenv("MATCHDAY_TEST_PNG_DIR")) { // for looking at what a test saw
            std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            std::replace(test.begin(), test.end(), '/', '-');
            const std::string name = std::string(dir) + "/" + test + "-" + std::to_string(frame.width) + "x" +
                                     std::to_string(frame.height) + ".png";
            Screenshot::savePng(name, image.width, image.height, image.rgba);
        }
        window->swap();
        return image;
    }

    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GlRenderer> renderer;
};

TEST_P(GlRendererTest, WorldAndUiLandWhereTheFrameSaysWithTheirLighting) {
    RenderFrame f = eyeLevelFrame(540, 960);
    const Vec4 stone{0.8f, 0.8f, 0.8f, 1.0f}, glass{0.0f, 0.0f, 1.0f, 0.5f};
    f.meshes.push_back({Primitive::Box, glm::translate(Mat4{1.0f}, Vec3{0.0f, 1.0f, 6.0f}), stone, false});
    f.meshes.push_back({Primitive::Sphere, glm::scale(glm::translate(Mat4{1.0f}, Vec3{2.0f, 1.0f, 8.0f}), Vec3{0.8f}),
                        {1.0f, 0.0f, 1.0f, 1.0f}, true});
    f.meshes.push_back({Primitive::Box, glm::translate(Mat4{1.0f}, Vec3{-3.0f, 0.5f, 14.0f}), glass, false});
    f.shadows.push_back({{-1.5f, 0.0f, 8.0f}, 1.0f, 0.8f});
    DrawLine line;
    line.points = {{-2.0f, 3.0f, 10.0f}, {0.0f, 3.0f, 10.0f}, {2.0f, 3.0f, 10.0f}};
    line.width = 0.3f;
    line.color = {1.0f, 0.0f, 0.0f, 1.0f};
    line.endColor = {0.0f, 0.0f, 1.0f, 1.0f};
    f.lines.push_back(line);
    const Vec2 buttonMin{400, 20}, buttonMax{520, 80};
    f.ui.push_back(uiRect(buttonMin, buttonMax, {1.0f, 0.0f, 0.0f, 1.0f}));
    DrawUI label;
    label.kind = DrawUI::Kind::Text;
    label.text = "OK";
    label.textSize = 40;
    label.min = buttonMin;
    label.max = buttonMax;
    f.ui.push_back(label);

    const Image image = render(f);
    const Vec3 up{0, 1, 0}, towardCamera{0, 0, -1};
    const Vec3 ground = lit(kGrass, up, f);
    const Vec3 skyTop = f.skyTop * 255.0f, skyHorizon = f.skyHorizon * 255.0f;
    expectProbes(image, {
        {"sky at the top edge", {270, 1}, skyTop, 6},
        {"sky just above the horizon", {270, 470}, skyHorizon, 6},
        {"ground in the lower half", toPixel(f, {3.0f, 0.0f, 25.0f}), ground, 4},
        {"box top faces the sun", toPixel(f, {0.0f, 1.5f, 6.0f}), lit(stone, up, f), 4},
        {"box front faces the camera", toPixel(f, {0.0f, 1.0f, 5.5f}), lit(stone, towardCamera, f), 4},
        {"unlit marker keeps its colour", toPixel(f, {2.0f, 1.0f, 8.0f}), {255, 0, 255}, 2},
        {"see-through box over the ground", toPixel(f, {-3.0f, 0.5f, 13.5f}),
         0.5f * lit(glass, towardCamera, f) + 0.5f * ground, 6},
        {"blob shadow darkens its centre", toPixel(f, {-1.5f, 0.0f, 8.0f}), ground * 0.2f, 6},
        {"ribbon fades halfway along", toPixel(f, {0.0f, 3.0f, 10.0f}), {128, 0, 128}, 12},
        {"ribbon starts in its first colour", toPixel(f, {-1.9f, 3.0f, 10.0f}), {247, 0, 8}, 12},
        {"red button in the corner", {404, 24}, {255, 0, 0}, 1},
        {"sky next to the button", {396, 24}, skyTop, 12},
    });

    // The label: white ink inside the button, centred in it.
    int ink = 0;
    Vec2 sum{0.0f};
    for (int y = static_cast<int>(buttonMin.y); y < buttonMax.y; ++y)
        for (int x = static_cast<int>(buttonMin.x); x < buttonMax.x; ++x)
            if (glm::all(glm::greaterThan(image.at({x, y}), Vec3{200.0f}))) ++ink, sum += Vec2{x, y};
    ASSERT_GT(ink, 150) << "no label drawn";
    const Vec2 inkCenter = sum / static_cast<float>(ink);
    EXPECT_NEAR(inkCenter.x, 0.5f * (buttonMin.x + buttonMax.x), 3.0f);
    EXPECT_NEAR(inkCenter.y, 0.5f * (buttonMin.y + buttonMax.y), 3.0f);
}

// Meshes wholly outside the view are not sent at all; one whose centre is outside but that reaches into
// the view still draws, and so do the faces of a mirrored mesh (its winding is the other way round).
TEST_P(GlRendererTest, SendsOnlyMeshesThatReachIntoTheView) {
    RenderFrame f = eyeLevelFrame(540, 960);
    const Vec4 red{1.0f, 0.0f, 0.0f, 1.0f};
    auto box = [&](Vec3 at, Vec3 size) { f.meshes.push_back({Primitive::Box, glm::scale(glm::translate(Mat4{1.0f}, at), size), red, true}); };
    box({0.0f, 2.0f, -5.0f}, Vec3{1.0f});   // behind the camera
    box({40.0f, 2.0f, 10.0f}, Vec3{1.0f});  // far off to the right
    box({0.0f, 60.0f, 10.0f}, Vec3{1.0f});  // high above
    box({0.0f, 2.0f, 2000.0f}, Vec3{1.0f}); // past the far plane
    f.meshes.push_back({Primitive::Sphere, glm::scale(glm::translate(Mat4{1.0f}, Vec3{0.0f, 2.0f, 1200.0f}), Vec3{2.0f}), red, true});
    const std::size_t outside = f.meshes.size() - 1; // all but the ground
    // A long bar whose centre is off the left edge and whose right end is in view.
    box({-16.0f, 2.0f, 10.0f}, Vec3{30.0f, 0.5f, 0.5f});
    // Two lit boxes side by side, the second mirrored (its winding flips): both show their faces lit alike.
    const Vec4 stone{0.8f, 0.8f, 0.8f, 1.0f};
    for (float side : {1.0f, -1.0f})
        f.meshes.push_back({Primitive::Box, glm::scale(glm::translate(Mat4{1.0f}, Vec3{side * 1.5f, 1.0f, 6.0f}), Vec3{side, 1.0f, 1.0f}),
                            stone, false});
    const Image image = render(f);
    EXPECT_EQ(renderer->lastStats().meshes, static_cast<int>(f.meshes.size() - outside));
    const Vec3 up{0, 1, 0}, towardCamera{0, 0, -1};
    expectProbes(image, {
        {"the bar's end in view", toPixel(f, {-2.0f, 2.0f, 9.75f}), {255, 0, 0}, 1},
        {"box front", toPixel(f, {1.5f, 1.0f, 5.5f}), lit(stone, towardCamera, f), 4},
        {"box top", toPixel(f, {1.5f, 1.5f, 6.0f}), lit(stone, up, f), 4},
        {"mirrored box front", toPixel(f, {-1.5f, 1.0f, 5.5f}), lit(stone, towardCamera, f), 4},
        {"mirrored box top", toPixel(f, {-1.5f, 1.5f, 6.0f}), lit(stone, up, f), 4},
    });
}

// Where the world leaves the screen empty the sky shows: its gradient above the horizon, the horizon's own
// colour below it (looking down past the ground's end), and nothing of the ground's depth is left behind.
TEST_P(GlRendererTest, EmptyScreenShowsTheSkyAboveAndBelowTheHorizon) {
    RenderFrame f = eyeLevelFrame(540, 960);
    f.meshes.clear();
    f.view = glm::lookAtLH(f.cameraPosition, f.cameraPosition + Vec3{0.0f, -0.3f, 1.0f}, Vec3{0, 1, 0});
    const Vec3 top = f.skyTop * 255.0f, horizon = f.skyHorizon * 255.0f;
    const Image image = render(f);
    expectProbes(image, {
        {"sky at the top edge: its top colour", {270, 1}, top, 6},
        {"below the horizon: the horizon colour", {270, 700}, horizon, 1},
        {"bottom corner", {2, 957}, horizon, 1},
    });
}

// A sphere some nine pixels in radius is cut coarser when it stands alone (a ball fan in the stand), and
// keeps its full cut as a character's part or with a patch sitting in its surface (the ball).
TEST_P(GlRendererTest, MidSizedSpheresAreCutCoarserOnlyWhereNothingDependsOnTheirFacets) {
    const Vec4 white{1.0f}, dark{0.1f, 0.1f, 0.1f, 1.0f};
    auto sphere = [](Vec3 at, float diameter, Vec4 color, std::uintptr_t characterKey = 0) {
        return DrawMesh{Primitive::Sphere, glm::scale(glm::translate(Mat4{1.0f}, at), Vec3{diameter}), color, false, characterKey};
    };
    const Vec3 at{0.0f, 2.0f, 20.0f}; // 0.46 m across at 20 m: about 9.5 pixels in radius
    auto triangles = [&](std::vector<DrawMesh> meshes) {
        RenderFrame f = eyeLevelFrame(540, 960);
        f.meshes = std::move(meshes);
        render(f);
        return renderer->lastStats().triangles;
    };
    const DrawMesh patch = sphere(at + Vec3{0.0f, 0.0f, -0.14f}, 0.18f, dark);
    DrawMesh farPatch = patch;
    farPatch.model[3].x += 3.0f;
    const int alone = triangles({sphere(at, 0.46f, white)}), part = triangles({sphere(at, 0.46f, white, 7)});
    EXPECT_LT(alone, part) << "a lone sphere takes the medium cut, a body part keeps the full one";
    EXPECT_GT(triangles({sphere(at, 0.46f, white), patch}), triangles({sphere(at, 0.46f, white), farPatch}))
        << "a sphere with a patch in its surface keeps the full cut";
    EXPECT_EQ(triangles({sphere(at, 0.30f, white)}), triangles({sphere(at, 0.30f, white, 7)}))
        << "below eight pixels both take the coarse cut";
}

TEST_P(GlRendererTest, FlagsAndIconsAreDrawnByName) {
    RenderFrame f; // no camera: a UI-only frame, over a plain backdrop
    f.skyTop = f.skyHorizon = {0.1f, 0.1f, 0.3f};
    constexpr Vec2 kFlagSize{150, 100};
    auto flagAt = [](int country) { return Vec2{15 + 175 * (country % 3), 100 + 130 * (country / 3)}; };
    for (int country = 0; country < 9; ++country)
        f.ui.push_back(uiRect(flagAt(country), flagAt(country) + kFlagSize, Vec4{1.0f}, "flag:" + std::to_string(country)));
    const Vec4 gold{1.0f, 0.8f, 0.1f, 1.0f};
    f.ui.push_back(uiRect({20, 520}, {220, 600}, gold, "round"));
    f.ui.push_back(uiRect({250, 520}, {330, 600}, gold, "circle"));
    f.ui.push_back(uiRect({360, 520}, {440, 600}, gold, "star"));
    f.ui.push_back(uiRect({450, 520}, {530, 600}, gold, "lock"));
    f.ui.push_back(uiRect({20, 650}, {60, 690}, gold, "no-such-sprite"));
    f.ui.push_back(uiRect({80, 650}, {120, 690}, gold, "flag:9"));
    const Image image = render(f);

    auto onFlag = [&](int country, float u, float v) { return flagAt(country) + Vec2{u, v} * kFlagSize; };
    const Vec3 white{255, 255, 255};
    std::vector<Probe> probes = {
        {"USA red top stripe", onFlag(0, 0.7f, 0.03f), {178, 34, 52}, 3},
        {"USA white second stripe", onFlag(0, 0.7f, 0.115f), white, 3},
        {"USA blue canton", onFlag(0, 0.2f, 0.525f), {60, 59, 110}, 3},
        {"ITALY green", onFlag(1, 0.15f, 0.5f), {0, 146, 70}, 3},
        {"ITALY white", onFlag(1, 0.5f, 0.5f), white, 3},
        {"ITALY red", onFlag(1, 0.85f, 0.5f), {206, 43, 55}, 3},
        {"RUSSIA white", onFlag(2, 0.5f, 0.15f), white, 3},
        {"RUSSIA blue", onFlag(2, 0.5f, 0.5f), {0, 57, 166}, 3},
        {"RUSSIA red", onFlag(2, 0.5f, 0.85f), {213, 43, 30}, 3},
        {"GER black", onFlag(3, 0.5f, 0.15f), {0, 0, 0}, 3},
        {"GER red", onFlag(3, 0.5f, 0.5f), {221, 0, 0}, 3},
        {"GER gold", onFlag(3, 0.5f, 0.85f), {255, 206, 0}, 3},
        {"FRANCE blue", onFlag(4, 0.15f, 0.5f), {0, 35, 149}, 3},
        {"FRANCE white", onFlag(4, 0.5f, 0.5f), white, 3},
        {"FRANCE red", onFlag(4, 0.85f, 0.5f), {237, 41, 57}, 3},
        {"TURKEY red field", onFlag(5, 0.9f, 0.2f), {227, 10, 23}, 3},
        {"TURKEY crescent", onFlag(5, 0.193f, 0.5f), white, 3},
        {"TURKEY inside the crescent", onFlag(5, 0.38f, 0.5f), {227, 10, 23}, 3},
        {"TURKEY star", onFlag(5, 0.52f, 0.5f), white, 3},
        {"BRAZIL green", onFlag(6, 0.05f, 0.5f), {0, 156, 59}, 3},
        {"BRAZIL yellow diamond", onFlag(6, 0.5f, 0.2f), {255, 223, 0}, 3},
        {"BRAZIL blue disc", onFlag(6, 0.5f, 0.5f), {0, 39, 118}, 3},
        {"ARG sky blue", onFlag(7, 0.5f, 0.15f), {116, 172, 223}, 3},
        {"ARG white", onFlag(7, 0.2f, 0.5f), white, 3},
        {"ARG sun", onFlag(7, 0.5f, 0.5f), {246, 180, 14}, 3},
        {"POR green", onFlag(8, 0.15f, 0.5f), {0, 102, 0}, 3},
        {"POR red", onFlag(8, 0.85f, 0.5f), {255, 0, 0}, 3},
        {"POR yellow sphere", onFlag(8, 0.547f, 0.5f), {255, 225, 0}, 3},
    };
    const Vec3 ink = Vec3(gold) * 255.0f, background = f.skyTop * 255.0f;
    const Vec2 lockCenter{490, 560};
    const float lockSize = 80;
    probes.insert(probes.end(), {
        {"round rect middle", {120, 560}, ink, 2},
        {"round rect cut corner", {21, 521}, background, 6},
        {"circle middle", {290, 560}, ink, 2},
        {"circle leaves its corners", {252, 522}, background, 6},
        {"star middle", {400, 565}, ink, 2},
        {"star notch between two points", Vec2{400, 564} + 32.0f * Vec2{std::cos(-0.94f), std::sin(-0.94f)}, background, 6},
        {"lock body", lockCenter + lockSize * Vec2{0.25f, 0.3f}, ink, 2},
        {"lock keyhole", lockCenter + lockSize * Vec2{0.0f, 0.13f}, ink * 0.35f, 3},
        {"lock shackle", lockCenter + lockSize * Vec2{0.22f, -0.12f}, ink, 3},
        {"through the shackle", lockCenter + lockSize * Vec2{0.0f, -0.15f}, background, 6},
        {"unknown sprite draws solid", {40, 670}, ink, 2},
        {"flag out of range draws solid", {100, 670}, ink, 2},
    });
    expectProbes(image, probes);
}

TEST_P(GlRendererTest, ResizedWindowKeepsTheUiInsideTheScreen) {
    struct Size {
        int width, height;
    };
    for (const Size s : {Size{300, 800}, Size{800, 600}, Size{540, 960}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        window->setSize(s.width, s.height);
        PlatformEvents events;
        window->poll(events);
        ASSERT_EQ(window->drawableSize(), glm::ivec2(s.width, s.height));
        EXPECT_EQ(events.width, s.width);
        EXPECT_EQ(events.height, s.height);

        // The engine lays the UI out for the size it is told; corners and a centred bar.
        const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
        RenderFrame f = eyeLevelFrame(s.width, s.height);
        const Vec4 red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1}, magenta{1, 0, 1, 1};
        f.ui.push_back(uiRect({0, 0}, {30, 30}, red));
        f.ui.push_back(uiRect({w - 30, 0}, {w, 30}, green));
        f.ui.push_back(uiRect({0, h - 30}, {30, h}, blue));
        f.ui.push_back(uiRect({w - 30, h - 30}, {w, h}, yellow));
        f.ui.push_back(uiRect({w / 2 - 50, h / 2 - 20}, {w / 2 + 50, h / 2 + 20}, magenta));
        const Image image = render(f);
        expectProbes(image, {
            {"top-left", {2, 2}, {255, 0, 0}, 1},
            {"top-right", {w - 3, 2}, {0, 255, 0}, 1},
            {"bottom-left", {2, h - 3}, {0, 0, 255}, 1},
            {"bottom-right", {w - 3, h - 3}, {255, 255, 0}, 1},
            {"centre", {w / 2, h / 2}, {255, 0, 255}, 1},
            {"sky along the top", {w / 2, 2}, f.skyTop * 255.0f, 8},
            {"ground along the bottom", {w / 2, h - 3}, lit(kGrass, {0, 1, 0}, f), 4},
            {"ground at the right edge", {w - 3, 0.8f * h}, lit(kGrass, {0, 1, 0}, f), 4},
        });

        // And the screenshot of it is a PNG of that size.
        // Its own file per GL flavour and process: ctest runs both flavours at once.
        const std::string path = ::testing::TempDir() + "matchday-render-" + glApiName(GetParam()) + "-" +
                                 std::to_string(::getpid()) + "-" + std::to_string(s.width) + ".png";
        renderer->draw(f);
        std::string error;
        ASSERT_TRUE(Screenshot::writePng(path, s.width, s.height, &error)) << error;
        window->swap();
        std::ifstream file(path, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 24u);
        EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
        auto bigEndian = [&](size_t at) { return bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]; };
        EXPECT_EQ(bigEndian(16), s.width);
        EXPECT_EQ(bigEndian(20), s.height);
        std::remove(path.c_str());
    }
}

// A start after the first takes the programs from the cache and draws the same picture; a cached binary
// the driver refuses (damaged here) is compiled from source again and stored anew.
TEST_P(GlRendererTest, ProgramsFromTheCacheDrawTheSamePictureAndARefusedOneIsCompiled) {
    test::ScratchFolder cache;
    RenderFrame f = eyeLevelFrame(540, 960);
    f.meshes.push_back({Primitive::Box, glm::translate(Mat4{1.0f}, Vec3{0.0f, 1.0f, 6.0f}), {0.8f, 0.8f, 0.8f, 1.0f}, false});
    f.shadows.push_back({{-1.5f, 0.0f, 8.0f}, 1.0f, 0.8f});
    DrawUI label;
    label.kind = DrawUI::Kind::Text;
    label.text = "GOAL";
    label.textSize = 40;
    label.min = {100, 100};
    label.max = {440, 200};
    f.ui.push_back(label);
    f.ui.push_back(uiRect({20, 20}, {120, 80}, {1.0f, 0.0f, 0.0f, 1.0f}));

    std::string error;
    auto start = [&](int expectedFromCache) {
        renderer.reset();
        renderer = GlRenderer::create(window->api(), &error, cache.path());
        EXPECT_EQ(renderer->programsFromCache(), expectedFromCache);
        return render(f);
    };
    const Image compiled = start(0);
    EXPECT_EQ(start(3).rgba, compiled.rgba);

    for (const auto& entry : std::filesystem::directory_iterator(cache.path())) {
        std::fstream file(entry.path(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(-64, std::ios::end);
        file.write(std::string(64, '\x5a').data(), 64);
    }
    EXPECT_EQ(start(0).rgba, compiled.rgba) << "refused binaries are compiled again";
    EXPECT_EQ(start(3).rgba, compiled.rgba) << "and stored again";
}

// A software rasteriser builds code for each GL state a program is first drawn in, at that draw: every
// state a game frame draws in (the world, see-through meshes, sky, shadows, ribbons, solid and shaded UI,
// text, a screen with its own background) has been drawn in once before create() returns.
TEST_P(GlRendererTest, EveryStateAFrameDrawsInWasMetBeforeTheFirstFrame) {
    std::string error;
    renderer.reset();
    renderer = GlRenderer::create(window->api(), &error, "", true);
    ASSERT_NE(renderer, nullptr) << error;
    const std::bitset<1024> warmed = renderer->drawStatesSeen();
    EXPECT_TRUE(warmed.any());
    renderer->forgetDrawStates();

    RenderFrame world = eyeLevelFrame(540, 960);
    world.meshes.push_back({Primitive::Box, glm::translate(Mat4{1.0f}, Vec3{0.0f, 1.0f, 6.0f}), Vec4{0.8f, 0.2f, 0.2f, 1.0f}});
    world.meshes.push_back({Primitive::Sphere, glm::translate(Mat4{1.0f}, Vec3{0.5f, 1.0f, 5.0f}), Vec4{0.2f, 0.2f, 0.8f, 0.4f}});
    world.shadows.push_back({Vec3{0.0f, 0.02f, 6.0f}, 0.6f, 0.5f});
    world.lines.push_back({{Vec3{-1.0f, 0.5f, 4.0f}, Vec3{1.0f, 0.7f, 4.0f}}, 0.1f, Vec4{1.0f}, Vec4{1.0f, 1.0f, 1.0f, 0.2f}});
    DrawUI label = uiRect({20, 20}, {300, 80}, Vec4{1.0f});
    label.kind = DrawUI::Kind::Text;
    label.text = "SCORE 12";
    DrawUI big = label;
    big.min = {20, 100};
    big.max = {500, 200};
    big.textSize = 70.0f;
    world.ui = {uiRect({10, 300}, {200, 360}, Vec4{0, 0, 0, 0.5f}), uiRect({10, 400}, {200, 460}, Vec4{1.0f}, "round"),
                uiRect({210, 400}, {270, 460}, Vec4{1.0f}, "circle"), uiRect({300, 400}, {360, 440}, Vec4{1.0f}, "flag:2"),
                label, big};
    render(world);
    RenderFrame menu = world; // the UI over a plain sky, no camera
    menu.meshes.clear();
    menu.proj = menu.view = Mat4{1.0f};
    render(menu);
    RenderFrame covered = world; // a screen with its own background
    covered.ui.insert(covered.ui.begin(), uiRect({0, 0}, {540, 960}, Vec4{0.2f, 0.4f, 0.9f, 1.0f}));
    render(covered);
    const std::bitset<1024> seen = renderer->drawStatesSeen();
    for (std::size_t state = 0; state < seen.size(); ++state)
        if (seen[state]) {
            EXPECT_TRUE(warmed[state]) << "state " << std::hex << state << " first met in a frame";
        }
}

// A browser that takes the GPU back leaves a renderer whose objects are gone: it draws nothing until the
// context returns, then builds every program, buffer and texture again (the label's glyph page included)
// and draws the picture it drew before. Here the old objects still exist, so a name not made again
// would be 0 and the picture would differ.
TEST_P(GlRendererTest, ALostContextDrawsNothingAndARestoredOneTheSamePicture) {
    RenderFrame f = eyeLevelFrame(540, 960);
    f.meshes.push_back({Primitive::Box, glm::translate(Mat4{1.0f}, Vec3{0.0f, 1.0f, 6.0f}), {0.8f, 0.8f, 0.8f, 1.0f}, false});
    f.shadows.push_back({{-1.5f, 0.0f, 8.0f}, 1.0f, 0.8f});
    DrawLine line;
    line.points = {{-2.0f, 3.0f, 10.0f}, {2.0f, 3.0f, 10.0f}};
    line.width = 0.3f;
    f.lines.push_back(line);
    DrawUI label;
    label.kind = DrawUI::Kind::Text;
    label.text = "GOAL";
    label.textSize = 40;
    label.min = {100, 100};
    label.max = {440, 200};
    f.ui.push_back(label);
    f.ui.push_back(uiRect({20, 20}, {120, 80}, {1.0f, 0.0f, 0.0f, 1.0f}, "round"));
    const Image before = render(f);
    ASSERT_GT(renderer->lastStats().drawCalls, 0);

    renderer->contextLost();
    EXPECT_TRUE(renderer->isContextLost());
    renderer->draw(f);
    EXPECT_EQ(renderer->lastStats().drawCalls, 0);

    std::string error;
    ASSERT_TRUE(renderer->contextRestored(&error)) << error;
    EXPECT_FALSE(renderer->isContextLost());
    EXPECT_EQ(render(f).rgba, before.rgba);
}

INSTANTIATE_TEST_SUITE_P(BothGlFlavours, GlRendererTest, ::testing::Values(GlApi::Gles3, GlApi::Core33),
                         [](const ::testing::TestParamInfo<GlApi>& info) { return std::string(glApiName(info.param)); });

} // namespace
} // namespace md
