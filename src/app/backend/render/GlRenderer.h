#pragma once
// Draws a RenderFrame with OpenGL ES 3.0 (or desktop GL 3.3 core, same shaders): flat-shaded primitive
// meshes lit by the sun and ambient, the sky gradient in whatever they leave empty, soft blob shadows,
// camera-facing ribbons, then the UI in list order. The meshes in view reach it as one stream of
// world-space triangles with their light already worked out (WorldStream: culling, detail, order, faces
// and light), drawn in one draw (the see-through ones in a second). On a software rasteriser (llvmpipe) a frame costs its draws, its triangles and the
// pixels its fragment shaders run on: the sky is opaque, solid UI shapes take the colour-only program, UI
// pieces share draws where their order allows, and only depth is cleared there.
// Three shader programs in all (meshes, overlay, UI), so few compiles before the first frame; a start
// after the first takes them from the program cache.
// Needs the window's GL context to be current for its whole life.
//
// Lit colour = colour x (ambient + sunColor x max(0, n . -sunDirection)), clamped to 1; n is the face's
// own normal (flat shading). Unlit meshes keep their colour. Alpha below 1 blends, drawn after the opaque
// world, farthest first.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <bitset>
#include <string>
#include <vector>

#include "app/backend/render/FontAtlas.h"
#include "app/backend/render/GlApi.h"
#include "app/backend/render/GlFunctions.h"
#include "app/backend/render/PrimitiveMesh.h"
#include "app/backend/render/ProgramCache.h"
#include "app/backend/render/RibbonMesh.h"
#include "app/backend/render/UiBatch.h"
#include "app/backend/render/WorldStream.h"
#include "platform/render/RenderFrame.h"

namespace md {

class GlRenderer {
public:
    /// What the last draw submitted (for benchmarks and logs): triangles are those sent, turned-away faces
    /// of the world not counted.
    struct Stats {
        int drawCalls = 0;
        int meshes = 0;
        int triangles = 0;
    };

    /// Builds shaders and buffers on the current context; null with the reason in `error` on failure.
    /// A missing font is not fatal: text is then skipped, and that is said once on stderr.
    /// Programs built before are taken from `programCache` (see ProgramCache; empty: always compiled).
    /// Before it returns, each program has been drawn once in every GL state a frame uses (see warmUp).
    /// `recordStates` (tests): every draw notes its GL state in drawStatesSeen(), at the cost of queries.
    static std::unique_ptr<GlRenderer> create(GlApi api, std::string* error,
                                              const std::string& programCache = ProgramCache::defaultFolder(),
                                              bool recordStates = false);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Draws `frame` into the current framebuffer over a viewport of frame.width x frame.height.
    void draw(const RenderFrame& frame);
    /// Counts from the last draw.
    const Stats& lastStats() const { return stats; }
    /// True when text can be drawn (a font file was found).
    bool hasFont() const { return font != nullptr; }
    /// How many of the shader programs came from the program cache rather than the compiler.
    int programsFromCache() const { return cachedPrograms; }

    /// The context was lost (a browser reclaiming a backgrounded tab's GPU): every GL object went with
    /// it, so their names are forgotten, not deleted. Draws do nothing until contextRestored().
    void contextLost();
    /// The context is back and current again, empty: builds programs, buffers and textures anew (font
    /// pages upload again when next drawn). False with the reason in `error`; it stays lost then.
    bool contextRestored(std::string* error);
    bool isContextLost() const { return lost; }

    /// A small frame of `width` x `height` that draws with each program in each GL state a game frame uses
    /// but text: an opaque and a see-through mesh, a shadow, a ribbon, the sky, a solid and a round UI rect.
    static RenderFrame everyStateFrame(int width, int height);

    /// With recordStates: the GL states draws were made in so far, each a bit set at the number the flags
    /// below make, or'd with the program (0 meshes, 1 overlay, 2 UI, 3 another) << kDrawProgramShift.
    enum DrawState : unsigned {
        kDrawBlend = 1, kDrawDepthTest = 2, kDrawDepthLess = 4, kDrawDepthWrite = 8, kDrawCull = 16,
        kDrawTextureKnown = 32, kDrawTextureWidePot = 64, kDrawTextureHighPot = 128, ///< the UI program's texture
        kDrawProgramShift = 8
    };
    const std::bitset<1024>& drawStatesSeen() const { return drawStates; }
    void forgetDrawStates() { drawStates.reset(); }

private:
    struct Program {
        GLuint id = 0;
        std::vector<std::pair<const char*, GLint>> uniforms; ///< names are the shaders' own literals
        GLint at(const char* name) const;
    };
    struct PageTexture {
        GLuint texture = 0;
        std::uint64_t serial = 0;
    };

    GlRenderer(GlApi api, std::string programCache);
    bool init(std::string* error);
    /// Draws each program once in every GL state draw() uses, so none is first met in a game frame.
    void warmUp();
    void forgetObjects();
    void noteDraw();
    void noteTexture(GLuint texture, int width, int height);
    bool buildProgram(Program& program, const char* vertexBody, const char* fragmentBody,
                      std::vector<const char*> uniformNames, std::string* error);
    void drawWorld(std::size_t firstIndex, std::size_t endIndex);
    struct OverlayRange {
        std::size_t first = 0, count = 0;
    };
    void buildOverlay(const RenderFrame& frame, const Mat4& viewProj);
    void drawOverlay(OverlayRange range, const Mat4& transform);
    void setPageSampling();
    /// The UI from frame.ui[firstItem] on.
    void drawUi(const RenderFrame& frame, std::size_t firstItem);
    GLuint pageTexture(int pixelSize);

    GlApi api;
    GlFunctions gl;
    ProgramCache programCache;
    int cachedPrograms = 0;
    bool lost = false;
    Stats stats;
    Program meshProgram, overlayProgram, uiProgram;

    GLuint meshVao = 0, meshVertices = 0, meshIndices = 0;
    GLuint overlayVao = 0, overlayBuffer = 0;
    GLuint uiVao = 0, uiBuffer = 0;
    GLuint uiSolidVao = 0, uiSolidBuffer = 0;
    GLuint whiteTexture = 0;

    std::unique_ptr<FontAtlas> font;
    std::map<int, PageTexture> pageTextures;

    // Per-frame scratch, kept to avoid reallocating every frame.
    WorldStream world; // the meshes in view, world space, lit, in drawing order
    std::vector<RibbonMesh::Vertex> overlayVertices; // sky, then shadows, then ribbons
    OverlayRange overlaySky, overlayShadows, overlayLines;
    bool overlayUploaded = false;
    UiBatch ui;
    bool recordStates = false;
    std::bitset<1024> drawStates;
    std::array<std::array<GLuint, 3>, 32> textureShapes{}; // id, width, height (with recordStates)
    std::size_t textureShapeCount = 0;
    std::vector<RibbonMesh::Vertex> uiSolidVertices; // the UI's solid shapes, in clip space, batch by batch
    std::vector<UiBatch::Vertex> uiShadedVertices;   // the rest, batch by batch
};

} // namespace md
