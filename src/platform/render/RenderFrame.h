#pragma once
// What the renderer draws in one frame: a flat list of world meshes, ribbons, blob shadows and UI items.
// The engine fills it from the scene each frame; the GL backend (src/app) draws it. No GL here.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace md {

/// Unit-sized primitive meshes: box 1x1x1, sphere and capsule of diameter 1 (capsule height 2 along y),
/// cylinder of diameter 1 and height 2 along y, plane 10x10 in x/z facing +y. Scale comes from `model`.
enum class Primitive { Box, Sphere, Capsule, Cylinder, Plane };

struct DrawMesh {
    Primitive primitive = Primitive::Box;
    Mat4 model{1.0f};
    Vec4 color{1.0f};
    bool unlit = false; ///< drawn in its flat colour, without sun or ambient (markers, aim dots)
    /// Parts of one character share a non-zero key, the address of its materials (its body keeps the detail
    /// its parts' sizes give it);
    /// 0: no character's part.
    std::uintptr_t characterKey = 0;
};

/// A camera-facing ribbon through world points (trails, aim lines, drawn shot paths).
struct DrawLine {
    std::vector<Vec3> points;
    float width = 0.1f;     ///< world units
    Vec4 color{1.0f};
    Vec4 endColor{1.0f};    ///< colour at the last point (fades along the ribbon)
};

/// A soft dark disc on the ground under a character or the ball.
struct DrawBlobShadow {
    Vec3 center{0.0f};
    float radius = 0.5f;
    float strength = 0.5f; ///< 0..1 darkness at the centre
};

enum class TextAlign { Left, Center, Right };

/// One UI element in screen pixels (origin top-left); drawn in list order over the 3D view.
struct DrawUI {
    enum class Kind { Rect, Text };
    Kind kind = Kind::Rect;
    Vec2 min{0.0f};   ///< top-left corner, pixels
    Vec2 max{0.0f};   ///< bottom-right corner, pixels
    Vec4 color{1.0f};
    /// Rect: "" solid, "round" rounded rectangle, "circle", "flag:N" the flag of country index N (0..8),
    /// "lock" a padlock icon, "star" a star icon. Unknown names draw solid.
    std::string sprite;
    std::string text;        ///< Text: UTF-8, may contain '\n'
    float textSize = 32.0f;  ///< Text: pixel height of a line
    TextAlign align = TextAlign::Center; ///< Text: horizontal; vertically centred in the rect
};

struct RenderFrame {
    int width = 540, height = 960; ///< drawable size in pixels
    Mat4 view{1.0f};
    Mat4 proj{1.0f};
    Vec3 cameraPosition{0.0f};
    Vec3 sunDirection{0.3f, -1.0f, 0.4f}; ///< direction the light travels
    Vec3 sunColor{1.0f, 0.97f, 0.9f};
    Vec3 ambient{0.45f, 0.47f, 0.52f};
    Vec3 skyTop{0.30f, 0.52f, 0.86f};
    Vec3 skyHorizon{0.74f, 0.85f, 0.95f};
    std::vector<DrawMesh> meshes;
    std::vector<DrawBlobShadow> shadows;
    std::vector<DrawLine> lines;
    std::vector<DrawUI> ui;
};

} // namespace md
