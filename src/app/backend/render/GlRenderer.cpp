#include "app/backend/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "app/backend/render/PrimitiveMesh.h"

namespace md {
namespace {

constexpr float kShadowLift = 0.03f;         // world units above the shadow's centre, against z-fighting
constexpr float kShadowCore = 0.35f;         // fraction of a shadow's radius at full strength; it fades outside
constexpr int kShadowSegments = 12;
constexpr int kSkyColumns = 4, kSkyRows = 16; // the sky gradient is worked out at these grid corners
constexpr float kMinSkyElevation = 0.05f;    // sine of the elevation the gradient is stretched over, at least
// Meshes reach the GPU already in world space with their light worked out (WorldStream): one
// vertex stream and one draw for the whole opaque world. A triangle's colour is its last vertex's, passed
// on flat, so vertices can be shared between faces. The fragment shader only writes a colour, which is
// what a software rasteriser spends least on per pixel.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
flat out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kMeshFragment = R"(
flat in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Everything drawn over the opaque world that is just a coloured, blended surface: the sky (given in clip
// space, at the far plane), blob shadows and ribbons (in world space). One program and one GL state for
// all three keeps a software rasteriser's shader compiles, and so the first frame, short.
const char* kOverlayVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kOverlayFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aShape;
layout(location = 3) in float aKind;
layout(location = 4) in vec2 aUv;
layout(location = 5) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vLocal;
flat out vec4 vShape;
flat out float vKind;
out vec2 vUv;
out vec4 vColor;
void main() {
    vLocal = aLocal;
    vShape = aShape;
    vKind = aKind;
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Shapes are distance fields in pixels, so edges are one pixel soft at any size.
const char* kUiFragment = R"(
in vec2 vLocal;
flat in vec4 vShape;
flat in float vKind;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uGlyphs;
out vec4 fragColor;
float ellipseDistance(vec2 p, vec2 radii) {
    float k0 = length(p / radii);
    float k1 = length(p / (radii * radii));
    return k1 > 0.0 ? k0 * (k0 - 1.0) / k1 : -min(radii.x, radii.y);
}
void main() {
    float glyph = texture(uGlyphs, vUv).r;
    float coverage = 1.0;
    int kind = int(vKind + 0.5);
    if (kind == 1) {
        vec2 q = abs(vLocal) - vShape.xy + vShape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        coverage = clamp(0.5 - d, 0.0, 1.0);
    } else if (kind == 2) {
        coverage = clamp(0.5 - ellipseDistance(vLocal, vShape.xy), 0.0, 1.0);
        if (vShape.w > 0.0) coverage *= clamp(0.5 + ellipseDistance(vLocal, vShape.xy * vShape.w), 0.0, 1.0);
    } else if (kind == 3) {
        coverage = glyph;
    }
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

const void* byteOffset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

} // namespace

GLint GlRenderer::Program::at(const char* name) const {
    for (const auto& [uniform, location] : uniforms)
        if (std::strcmp(uniform, name) == 0) return location;
    return -1;
}

GlRenderer::GlRenderer(GlApi api, std::string cacheFolder) : api(api), programCache(std::move(cacheFolder)) {}

std::unique_ptr<GlRenderer> GlRenderer::create(GlApi api, std::string* error, const std::string& cacheFolder,
                                               bool recordStates) {
    std::unique_ptr<GlRenderer> renderer(new GlRenderer(api, cacheFolder));
    renderer->recordStates = recordStates;
    if (!renderer->init(error)) return nullptr;
    renderer->warmUp();
    return renderer;
}

GlRenderer::~GlRenderer() {
    if (!gl.deleteBuffers || lost) return; // never initialised, or its objects went with the context
    for (GLuint* program : {&meshProgram.id, &overlayProgram.id, &uiProgram.id})
        if (*program) gl.deleteProgram(*program);
    const GLuint buffers[] = {meshVertices, meshIndices, overlayBuffer, uiBuffer, uiSolidBuffer};
    gl.deleteBuffers(static_cast<GLsizei>(std::size(buffers)), buffers);
    const GLuint arrays[] = {meshVao, overlayVao, uiVao, uiSolidVao};
    gl.deleteVertexArrays(static_cast<GLsizei>(std::size(arrays)), arrays);
    gl.deleteTextures(1, &whiteTexture);
    for (auto& [size, page] : pageTextures) gl.deleteTextures(1, &page.texture);
}

void GlRenderer::forgetObjects() {
    for (Program* program : {&meshProgram, &overlayProgram, &uiProgram}) *program = Program{};
    meshVao = meshVertices = meshIndices = 0;
    overlayVao = overlayBuffer = uiVao = uiBuffer = uiSolidVao = uiSolidBuffer = whiteTexture = 0;
    pageTextures.clear();
    overlayUploaded = false;
}

void GlRenderer::contextLost() {
    lost = true;
    forgetObjects();
}

bool GlRenderer::contextRestored(std::string* error) {
    forgetObjects();
    if (!init(error)) return false;
    lost = false;
    warmUp(); // the programs are new: so is their code in a software rasteriser
    return true;
}

bool GlRenderer::buildProgram(Program& program, const char* vertexBody, const char* fragmentBody,
                              std::vector<const char*> uniformNames, std::string* error) {
    const std::string prelude = glslPrelude(api);
    const std::string cacheKey = prelude + vertexBody + "\n--\n" + prelude + fragmentBody;
    auto locateUniforms = [&] {
        program.uniforms.clear();
        for (const char* name : uniformNames) program.uniforms.emplace_back(name, gl.getUniformLocation(program.id, name));
    };
    program.id = gl.createProgram();
    if (programCache.load(gl, program.id, cacheKey)) {
        ++cachedPrograms;
        locateUniforms();
        return true;
    }
    gl.deleteProgram(program.id); // a fresh object for the compiled one: the failed binary leaves no trace
    program.id = 0;
    auto compile = [&](GLenum type, const char* body) -> GLuint {
        const std::string source = prelude + body;
        const char* text = source.c_str();
        const GLuint shader = gl.createShader(type);
        gl.shaderSource(shader, 1, &text, nullptr);
        gl.compileShader(shader);
        GLint ok = 0;
        gl.getShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl.getShaderInfoLog(shader, sizeof log, nullptr, log);
            if (error) *error = std::string("shader does not compile: ") + log;
            gl.deleteShader(shader);
            return 0;
        }
        return shader;
    };
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexBody);
    if (!vertex) return false;
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentBody);
    if (!fragment) {
        gl.deleteShader(vertex);
        return false;
    }
    program.id = gl.createProgram();
    gl.attachShader(program.id, vertex);
    gl.attachShader(program.id, fragment);
    gl.linkProgram(program.id);
    gl.deleteShader(vertex);
    gl.deleteShader(fragment);
    GLint ok = 0;
    gl.getProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.getProgramInfoLog(program.id, sizeof log, nullptr, log);
        if (error) *error = std::string("shaders do not link: ") + log;
        return false;
    }
    locateUniforms();
    programCache.store(gl, program.id, cacheKey);
    return true;
}

bool GlRenderer::init(std::string* error) {
    if (!gl.load(error)) return false;
    programCache.checkContext(gl);
    if (!buildProgram(meshProgram, kMeshVertex, kMeshFragment, {"uViewProj"}, error) ||
        !buildProgram(overlayProgram, kOverlayVertex, kOverlayFragment, {"uViewProj"}, error) ||
        !buildProgram(uiProgram, kUiVertex, kUiFragment, {"uScreen", "uGlyphs"}, error))
        return false;

    // One layout (position, colour) three times: the world's triangles, the overlay, the UI's solid shapes.
    for (auto [vao, buffer] : {std::pair{&meshVao, &meshVertices}, std::pair{&overlayVao, &overlayBuffer},
                               std::pair{&uiSolidVao, &uiSolidBuffer}}) {
        gl.genVertexArrays(1, vao);
        gl.bindVertexArray(*vao);
        gl.genBuffers(1, buffer);
        gl.bindBuffer(GL_ARRAY_BUFFER, *buffer);
        gl.enableVertexAttribArray(0);
        gl.vertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RibbonMesh::Vertex),
                               byteOffset(offsetof(RibbonMesh::Vertex, position)));
        gl.enableVertexAttribArray(1);
        gl.vertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(RibbonMesh::Vertex),
                               byteOffset(offsetof(RibbonMesh::Vertex, color)));
    }
    gl.bindVertexArray(meshVao); // the world's triangles are indexed
    gl.genBuffers(1, &meshIndices);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIndices);

    gl.genVertexArrays(1, &uiVao);
    gl.bindVertexArray(uiVao);
    gl.genBuffers(1, &uiBuffer);
    gl.bindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    using UiVertex = UiBatch::Vertex;
    const struct {
        GLuint slot;
        GLint size;
        std::size_t offset;
    } uiAttributes[] = {{0, 2, offsetof(UiVertex, position)}, {1, 2, offsetof(UiVertex, local)},
                        {2, 4, offsetof(UiVertex, shape)},    {3, 1, offsetof(UiVertex, kind)},
                        {4, 2, offsetof(UiVertex, uv)},       {5, 4, offsetof(UiVertex, color)}};
    for (const auto& a : uiAttributes) {
        gl.enableVertexAttribArray(a.slot);
        gl.vertexAttribPointer(a.slot, a.size, GL_FLOAT, GL_FALSE, sizeof(UiVertex), byteOffset(a.offset));
    }
    gl.bindVertexArray(0);

    const std::uint8_t white = 255;
    gl.genTextures(1, &whiteTexture);
    gl.bindTexture(GL_TEXTURE_2D, whiteTexture);
    gl.pixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.texImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
    noteTexture(whiteTexture, 1, 1);
    setPageSampling();

    if (!font) { // a restored context keeps the atlas: its pages upload again when next drawn
        std::string fontError;
        font = FontAtlas::load(FontAtlas::defaultFontPaths(), &fontError);
        if (!font) std::fprintf(stderr, "[matchday] renderer: %s; text will not be drawn\n", fontError.c_str());
    }

    if (gl.getError() != GL_NO_ERROR) {
        if (error) *error = "OpenGL reported an error while setting up the renderer";
        return false;
    }
    return true;
}

// A software rasteriser (llvmpipe, SwiftShader) builds the machine code of a program for each GL state
// and texture kind it is first drawn with, at that draw: tens of milliseconds on one slow core, in the
// middle of whatever frame first shows a see-through mesh or a line of text. So each program is drawn
// here once in every state draw() uses, into a few pixels: the world opaque and see-through, the sky,
// shadows and ribbons, solid and shaded UI over a texture of each kind the UI samples (the white one, a
// power of two, and a font page, whose height is not one). The next frame clears it all.
RenderFrame GlRenderer::everyStateFrame(int width, int height) {
    RenderFrame f;
    f.width = width;
    f.height = height;
    f.cameraPosition = {0.0f, 0.5f, -4.0f}; // looking along +z at eye level: the sky's upper rows show
    f.view = glm::translate(Mat4{1.0f}, -f.cameraPosition);
    f.proj = glm::perspectiveLH_NO(1.0f, static_cast<float>(width) / static_cast<float>(height), 0.3f, 100.0f);
    const Mat4 small = glm::scale(Mat4{1.0f}, Vec3{0.5f});
    f.meshes = {{Primitive::Box, small, Vec4{0.8f, 0.3f, 0.3f, 1.0f}},
                {Primitive::Sphere, glm::translate(small, Vec3{0.5f, 0.5f, -0.5f}), Vec4{0.3f, 0.3f, 0.8f, 0.5f}}};
    f.shadows = {{Vec3{0.0f}, 0.5f, 0.5f}};
    f.lines = {{{Vec3{-0.5f, 0.2f, -0.5f}, Vec3{0.5f, 0.3f, -0.5f}}, 0.1f, Vec4{1.0f}, Vec4{0.5f}}};
    f.ui.resize(2); // a solid rect and a round one
    for (int i = 0; i < 2; ++i) {
        f.ui[i].min = Vec2{1.0f + 3.0f * i};
        f.ui[i].max = f.ui[i].min + 2.0f;
    }
    f.ui[1].sprite = "round";
    return f;
}

void GlRenderer::warmUp() {
    constexpr int kSide = 8;
    draw(everyStateFrame(kSide, kSide));
    // The shaded UI again, over a texture shaped as font pages are (a power of two wide, not high).
    GLuint page = 0;
    const std::uint8_t texels[2 * 3] = {};
    gl.genTextures(1, &page);
    gl.bindTexture(GL_TEXTURE_2D, page);
    gl.pixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.texImage2D(GL_TEXTURE_2D, 0, GL_R8, 2, 3, 0, GL_RED, GL_UNSIGNED_BYTE, texels);
    noteTexture(page, 2, 3);
    setPageSampling();
    gl.enable(GL_BLEND);
    gl.disable(GL_DEPTH_TEST);
    gl.useProgram(uiProgram.id);
    gl.bindVertexArray(uiVao);
    noteDraw();
    gl.drawArrays(GL_TRIANGLES, 0, 3);
    gl.bindVertexArray(0);
    gl.deleteTextures(1, &page);
    gl.disable(GL_BLEND);
    gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    stats = {};
}

void GlRenderer::noteTexture(GLuint texture, int width, int height) {
    if (recordStates && textureShapeCount < textureShapes.size())
        textureShapes[textureShapeCount++] = {texture, static_cast<GLuint>(width), static_cast<GLuint>(height)};
}

// The GL state a draw is made in, as far as a software rasteriser builds code for it: the program, blending,
// the depth test, function and writes, culling, and for the UI program (the one that samples) whether the
// bound texture's sides are powers of two.
void GlRenderer::noteDraw() {
    if (!recordStates) return;
    auto get = [&](GLenum name) {
        GLint value = 0;
        gl.getIntegerv(name, &value);
        return static_cast<GLuint>(value);
    };
    const GLuint program = get(GL_CURRENT_PROGRAM);
    unsigned state = (program == meshProgram.id ? 0u : program == overlayProgram.id ? 1u : program == uiProgram.id ? 2u : 3u)
                     << kDrawProgramShift;
    if (get(GL_BLEND)) state |= kDrawBlend;
    if (get(GL_DEPTH_TEST)) state |= kDrawDepthTest | (get(GL_DEPTH_FUNC) == GL_LESS ? kDrawDepthLess : 0u) | (get(GL_DEPTH_WRITEMASK) ? kDrawDepthWrite : 0u);
    if (get(GL_CULL_FACE)) state |= kDrawCull;
    if (program == uiProgram.id) {
        const GLuint bound = get(GL_TEXTURE_BINDING_2D);
        auto pot = [](GLuint n) { return n > 0 && (n & (n - 1)) == 0; };
        for (std::size_t i = 0; i < textureShapeCount; ++i)
            if (const auto& shape = textureShapes[i]; shape[0] == bound)
                state = (state & ~(kDrawTextureWidePot | kDrawTextureHighPot)) | kDrawTextureKnown |
                        (pot(shape[1]) ? kDrawTextureWidePot : 0u) | (pot(shape[2]) ? kDrawTextureHighPot : 0u);
    }
    drawStates.set(state);
}

void GlRenderer::draw(const RenderFrame& frame) {
    stats = {};
    if (lost || frame.width <= 0 || frame.height <= 0) return;
    const Mat4 viewProj = frame.proj * frame.view;

    gl.viewport(0, 0, frame.width, frame.height);
    gl.disable(GL_SCISSOR_TEST);
    gl.colorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.depthMask(GL_TRUE);
    // Cleared to the sky's horizon colour, which is all the sky below the horizon shows: the sky is then
    // drawn only above it (buildOverlay). Even a software rasteriser fills a clear for less than it shades.
    // A screen whose own opaque background covers it all (the country screen, say) hides the world, the
    // sky and whatever UI lies under that background: the clear takes the background's colour, and only
    // the UI after it is drawn, so each pixel is filled once instead of three times.
    const std::size_t coverEnd = UiBatch::screenCoverEnd(frame.ui, Vec2{float(frame.width), float(frame.height)});
    if (coverEnd > 0) {
        const Vec4 back = glm::clamp(frame.ui[coverEnd - 1].color, Vec4{0.0f}, Vec4{1.0f});
        gl.clearColor(back.r, back.g, back.b, 1.0f);
        gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.disable(GL_CULL_FACE);
        gl.enable(GL_BLEND);
        gl.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.depthFunc(GL_LEQUAL);
        gl.depthMask(GL_FALSE);
        drawUi(frame, coverEnd);
        gl.bindVertexArray(0);
        gl.depthMask(GL_TRUE);
        return;
    }
    gl.clearColor(frame.skyHorizon.r, frame.skyHorizon.g, frame.skyHorizon.b, 1.0f);
    gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Opaque world.
    world.build(frame);
    const auto& worldVertices = world.vertices();
    const auto& worldIndices = world.indices();
    const std::size_t opaqueIndexCount = world.opaqueIndexCount();
    stats.meshes = static_cast<int>(world.entries().size());
    gl.enable(GL_DEPTH_TEST);
    gl.depthFunc(GL_LESS);
    gl.disable(GL_BLEND);
    gl.enable(GL_CULL_FACE);
    gl.cullFace(GL_BACK);
    // Triangles wind counter-clockwise outward; a view-projection that keeps handedness (glm's left-handed
    // matrices do) shows them clockwise on screen.
    gl.frontFace(glm::determinant(viewProj) < 0.0f ? GL_CCW : GL_CW);
    if (!worldIndices.empty()) {
        gl.useProgram(meshProgram.id);
        gl.uniformMatrix4fv(meshProgram.at("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
        gl.bindVertexArray(meshVao);
        gl.bindBuffer(GL_ARRAY_BUFFER, meshVertices);
        gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(worldVertices.size() * sizeof(RibbonMesh::Vertex)),
                      worldVertices.data(), GL_STREAM_DRAW);
        gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(worldIndices.size() * sizeof(std::uint32_t)),
                      worldIndices.data(), GL_STREAM_DRAW);
        drawWorld(0, opaqueIndexCount);
    }

    // The sky, opaque, at the far plane: only the pixels the world left empty are shaded, and nothing is
    // blended. Then over the world, blended, depth-tested but not written: shadows, see-through meshes,
    // ribbons.
    buildOverlay(frame, viewProj);
    overlayUploaded = false;
    gl.disable(GL_CULL_FACE);
    gl.depthFunc(GL_LEQUAL);
    gl.depthMask(GL_FALSE);
    const Mat4 identity{1.0f};
    drawOverlay(overlaySky, identity);
    gl.enable(GL_BLEND);
    gl.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawOverlay(overlayShadows, viewProj);
    if (opaqueIndexCount < worldIndices.size()) {
        gl.enable(GL_CULL_FACE);
        gl.useProgram(meshProgram.id);
        gl.uniformMatrix4fv(meshProgram.at("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
        gl.bindVertexArray(meshVao);
        drawWorld(opaqueIndexCount, worldIndices.size());
        gl.disable(GL_CULL_FACE);
    }
    drawOverlay(overlayLines, viewProj);

    gl.disable(GL_DEPTH_TEST);
    drawUi(frame, 0);

    gl.bindVertexArray(0);
    gl.depthMask(GL_TRUE);
}

void GlRenderer::drawWorld(std::size_t firstIndex, std::size_t endIndex) {
    if (endIndex <= firstIndex) return;
    noteDraw();
    gl.drawElements(GL_TRIANGLES, static_cast<GLsizei>(endIndex - firstIndex), GL_UNSIGNED_INT,
                    byteOffset(firstIndex * sizeof(std::uint32_t)));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>((endIndex - firstIndex) / 3);
}

void GlRenderer::buildOverlay(const RenderFrame& frame, const Mat4& viewProj) {
    overlayVertices.clear();
    auto range = [&](std::size_t first) { return OverlayRange{first, overlayVertices.size() - first}; };

    // Sky: with a perspective camera the gradient follows the real horizon, horizon colour at eye level and
    // the top colour at the top edge of the screen; without one (UI-only frames) it runs down the screen.
    // Corners are in clip space at the far plane, so the sky only fills what the world left empty.
    const bool perspective = frame.proj[2][3] != 0.0f && std::abs(glm::determinant(viewProj)) > 1e-12f;
    const Mat4 inverse = perspective ? glm::inverse(viewProj) : Mat4{1.0f};
    auto rayUp = [&](Vec2 ndc) { // sine of the elevation of the view ray through ndc
        const Vec4 nearPoint = inverse * Vec4{ndc, -1.0f, 1.0f};
        const Vec4 farPoint = inverse * Vec4{ndc, 1.0f, 1.0f};
        return glm::normalize(Vec3(farPoint) / farPoint.w - Vec3(nearPoint) / nearPoint.w).y;
    };
    const float topElevation = perspective ? std::max(rayUp({0.0f, 1.0f}), kMinSkyElevation) : 1.0f;
    std::vector<RibbonMesh::Vertex> corners;
    for (int row = 0; row <= kSkyRows; ++row) {
        for (int column = 0; column <= kSkyColumns; ++column) {
            const Vec2 ndc{2.0f * column / kSkyColumns - 1.0f, 2.0f * row / kSkyRows - 1.0f};
            const float t = perspective ? rayUp(ndc) / topElevation : 0.5f * ndc.y + 0.5f;
            corners.push_back({Vec3{ndc, 1.0f}, Vec4{glm::mix(frame.skyHorizon, frame.skyTop, std::clamp(t, 0.0f, 1.0f)), 1.0f}});
        }
    }
    std::size_t first = overlayVertices.size();
    const Vec4 horizon{frame.skyHorizon, 1.0f};
    for (int row = 0; row < kSkyRows; ++row) {
        // A row whose corners are all the horizon colour is that colour throughout: the clear already is.
        const auto rowFirst = corners.begin() + row * (kSkyColumns + 1), rowEnd = rowFirst + 2 * (kSkyColumns + 1);
        if (std::all_of(rowFirst, rowEnd, [&](const RibbonMesh::Vertex& v) { return v.color == horizon; })) continue;
        for (int column = 0; column < kSkyColumns; ++column) {
            const int a = row * (kSkyColumns + 1) + column, b = a + 1, c = a + kSkyColumns + 1, d = c + 1;
            overlayVertices.insert(overlayVertices.end(), {corners[a], corners[b], corners[d], corners[a], corners[d], corners[c]});
        }
    }
    overlaySky = range(first);

    // Blob shadows: a flat disc at full strength in the middle, fading to nothing at the rim.
    first = overlayVertices.size();
    for (const DrawBlobShadow& s : frame.shadows) {
        if (s.radius <= 0.0f || s.strength <= 0.0f) continue;
        const Vec3 center = s.center + Vec3{0.0f, kShadowLift, 0.0f};
        const Vec4 dark{0.0f, 0.0f, 0.0f, std::clamp(s.strength, 0.0f, 1.0f)}, clear{0.0f};
        for (int k = 0; k < kShadowSegments; ++k) {
            const float a0 = 6.2831853f * k / kShadowSegments, a1 = 6.2831853f * (k + 1) / kShadowSegments;
            const Vec3 d0{std::cos(a0), 0.0f, std::sin(a0)}, d1{std::cos(a1), 0.0f, std::sin(a1)};
            const RibbonMesh::Vertex mid{center, dark}, core0{center + d0 * (kShadowCore * s.radius), dark},
                core1{center + d1 * (kShadowCore * s.radius), dark}, rim0{center + d0 * s.radius, clear},
                rim1{center + d1 * s.radius, clear};
            overlayVertices.insert(overlayVertices.end(), {mid, core0, core1, core0, rim0, rim1, core0, rim1, core1});
        }
    }
    overlayShadows = range(first);

    first = overlayVertices.size();
    for (const DrawLine& line : frame.lines) RibbonMesh::append(line, frame.cameraPosition, overlayVertices);
    overlayLines = range(first);
}

void GlRenderer::drawOverlay(OverlayRange range, const Mat4& transform) {
    if (range.count == 0) return;
    if (!overlayUploaded) {
        gl.bindBuffer(GL_ARRAY_BUFFER, overlayBuffer);
        gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayVertices.size() * sizeof(RibbonMesh::Vertex)),
                      overlayVertices.data(), GL_STREAM_DRAW);
        overlayUploaded = true;
    }
    gl.useProgram(overlayProgram.id);
    gl.uniformMatrix4fv(overlayProgram.at("uViewProj"), 1, GL_FALSE, &transform[0][0]);
    gl.bindVertexArray(overlayVao);
    noteDraw();
    gl.drawArrays(GL_TRIANGLES, static_cast<GLint>(range.first), static_cast<GLsizei>(range.count));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(range.count / 3);
}

// Every UI texture samples the same way: a different sampler would cost a software rasteriser another
// shader compile the first time text appears.
void GlRenderer::setPageSampling() {
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GLuint GlRenderer::pageTexture(int pixelSize) {
    if (!font || pixelSize <= 0) return whiteTexture;
    const FontAtlas::Page& page = font->page(pixelSize);
    PageTexture& texture = pageTextures[pixelSize];
    if (texture.texture && texture.serial == page.serial) return texture.texture;
    if (!texture.texture) gl.genTextures(1, &texture.texture);
    gl.bindTexture(GL_TEXTURE_2D, texture.texture);
    gl.pixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.texImage2D(GL_TEXTURE_2D, 0, GL_R8, page.width, page.height, 0, GL_RED, GL_UNSIGNED_BYTE, page.alpha.data());
    noteTexture(texture.texture, page.width, page.height);
    setPageSampling();
    texture.serial = page.serial;
    return texture.texture;
}

// UI as list order draws it, in as few draws as that allows (UiBatch::batches: pieces that do not overlap
// what lies between them share a draw). Solid shapes (plain rects, the inside of panels, icons and flags)
// go through the overlay program, whose fragment shader only writes a colour, with the state the shadows
// already use (blended, depth-tested at the near plane, so always in front): no further shader variant to
// compile. Everything else runs the UI program's distance fields and glyph sampling.
void GlRenderer::drawUi(const RenderFrame& frame, std::size_t firstItem) {
    ui.clear();
    const Vec2 screen{static_cast<float>(frame.width), static_cast<float>(frame.height)};
    for (std::size_t i = firstItem; i < frame.ui.size(); ++i)
        if (!UiBatch::outsideScreen(frame.ui[i], screen)) ui.add(frame.ui[i], font.get());
    const std::vector<UiBatch::Batch> batches = ui.batches(screen);
    if (batches.empty()) return;
    // Bake and upload every page this frame needs before the vertices go up.
    std::vector<GLuint> textures;
    for (const UiBatch::Batch& batch : batches) textures.push_back(batch.solid ? 0 : pageTexture(batch.pagePixelSize));

    // Each batch's vertices side by side: solid ones in clip space for the overlay program.
    struct UiDraw {
        std::size_t first = 0, count = 0;
    };
    std::vector<UiDraw> draws;
    uiSolidVertices.clear();
    uiShadedVertices.clear();
    const auto& verts = ui.vertices();
    const float w = static_cast<float>(frame.width), h = static_cast<float>(frame.height);
    for (const UiBatch::Batch& batch : batches) {
        UiDraw draw{batch.solid ? uiSolidVertices.size() : uiShadedVertices.size(), 0};
        for (std::size_t index : batch.pieces) {
            const UiBatch::Piece& piece = ui.pieces()[index];
            for (std::size_t k = piece.first; k < piece.first + piece.count; ++k) {
                if (batch.solid)
                    uiSolidVertices.push_back(
                        {Vec3{verts[k].position.x / w * 2.0f - 1.0f, 1.0f - verts[k].position.y / h * 2.0f, -1.0f},
                         verts[k].color});
                else
                    uiShadedVertices.push_back(verts[k]);
            }
            draw.count += piece.count;
        }
        draws.push_back(draw);
    }

    if (!uiShadedVertices.empty()) {
        gl.bindVertexArray(uiVao);
        gl.bindBuffer(GL_ARRAY_BUFFER, uiBuffer);
        gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiShadedVertices.size() * sizeof(UiBatch::Vertex)),
                      uiShadedVertices.data(), GL_STREAM_DRAW);
    }
    if (!uiSolidVertices.empty()) {
        gl.bindVertexArray(uiSolidVao);
        gl.bindBuffer(GL_ARRAY_BUFFER, uiSolidBuffer);
        gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiSolidVertices.size() * sizeof(RibbonMesh::Vertex)),
                      uiSolidVertices.data(), GL_STREAM_DRAW);
    }
    const Mat4 identity{1.0f};
    int program = -1;
    for (std::size_t b = 0; b < batches.size(); ++b) {
        if (batches[b].solid) {
            if (program != 0) {
                gl.enable(GL_DEPTH_TEST);
                gl.useProgram(overlayProgram.id);
                gl.uniformMatrix4fv(overlayProgram.at("uViewProj"), 1, GL_FALSE, &identity[0][0]);
                gl.bindVertexArray(uiSolidVao);
                program = 0;
            }
        } else {
            if (program != 1) {
                gl.disable(GL_DEPTH_TEST);
                gl.useProgram(uiProgram.id);
                gl.uniform2f(uiProgram.at("uScreen"), w, h);
                gl.uniform1i(uiProgram.at("uGlyphs"), 0);
                gl.activeTexture(GL_TEXTURE0);
                gl.bindVertexArray(uiVao);
                program = 1;
            }
            gl.bindTexture(GL_TEXTURE_2D, textures[b]);
        }
        noteDraw();
        gl.drawArrays(GL_TRIANGLES, static_cast<GLint>(draws[b].first), static_cast<GLsizei>(draws[b].count));
        ++stats.drawCalls;
    }
    gl.disable(GL_DEPTH_TEST);
    stats.triangles += static_cast<int>(verts.size() / 3);
}

} // namespace md
