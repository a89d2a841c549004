#include "app/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/render/PrimitiveMesh.h"

namespace md {
namespace {

constexpr int kPrimitiveCount = 5;
constexpr float kShadowLift = 0.03f;         // world units above the shadow's centre, against z-fighting
constexpr float kShadowCore = 0.35f;         // fraction of a shadow's radius at full strength; it fades outside
constexpr int kShadowSegments = 12;
constexpr int kSkyColumns = 4, kSkyRows = 16; // the sky gradient is worked out at these grid corners
constexpr float kMinSkyElevation = 0.05f;    // sine of the elevation the gradient is stretched over, at least
// Round parts thinner than these radii on screen (pixels) use the coarse and the tiny meshes. A little
// above that, meshes that are no character's part and share their place with nothing of like size (the
// stand's ball fans; not a player's legs, nor the ball and its patches) take the medium mesh.
constexpr float kMediumBelowPixels = 11.0f;
constexpr float kCoarseBelowPixels = 8.0f;
constexpr float kTinyBelowPixels = 3.0f;
// Opaque meshes at least this long on some axis (metres) are scenery, drawn after everything in front of it.
constexpr float kSceneryMetres = 4.0f;

// Meshes reach the GPU already in world space with their light worked out (GlRenderer::buildWorld): one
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

// Half the size of each unit primitive's bounding box (as RenderFrame.h gives their sizes).
Vec3 halfExtent(Primitive primitive) {
    switch (primitive) {
    case Primitive::Box:
    case Primitive::Sphere: return Vec3{0.5f};
    case Primitive::Capsule:
    case Primitive::Cylinder: return Vec3{0.5f, 1.0f, 0.5f};
    case Primitive::Plane: return Vec3{5.0f, 0.0f, 5.0f};
    }
    return Vec3{5.0f};
}

// True when the mesh's bounding box lies wholly outside one side of the view (the near and far planes
// included): none of it can be on screen, so its triangles need not be sent. A software rasteriser
// shades and sets up every vertex and triangle sent, seen or not.
bool outsideView(const Mat4& modelViewProj, Primitive primitive) {
    const Vec3 half = halfExtent(primitive);
    const Vec4 center = modelViewProj[3], x = modelViewProj[0] * half.x, y = modelViewProj[1] * half.y,
               z = modelViewProj[2] * half.z;
    Vec4 corners[8];
    for (int k = 0; k < 8; ++k)
        corners[k] = center + ((k & 1) ? x : -x) + ((k & 2) ? y : -y) + ((k & 4) ? z : -z);
    for (int axis = 0; axis < 3; ++axis) {
        bool allBelow = true, allAbove = true;
        for (const Vec4& c : corners) {
            allBelow = allBelow && c[axis] < -c.w;
            allAbove = allAbove && c[axis] > c.w;
        }
        if (allBelow || allAbove) return true;
    }
    return false;
}

} // namespace

GLint GlRenderer::Program::at(const char* name) const {
    const auto it = uniforms.find(name);
    return it == uniforms.end() ? -1 : it->second;
}

GlRenderer::GlRenderer(GlApi api, std::string cacheFolder) : api(api), programCache(std::move(cacheFolder)) {}

std::unique_ptr<GlRenderer> GlRenderer::create(GlApi api, std::string* error, const std::string& cacheFolder) {
    std::unique_ptr<GlRenderer> renderer(new GlRenderer(api, cacheFolder));
    if (!renderer->init(error)) return nullptr;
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
    return true;
}

bool GlRenderer::buildProgram(Program& program, const char* vertexBody, const char* fragmentBody,
                              std::vector<const char*> uniformNames, std::string* error) {
    const std::string prelude = glslPrelude(api);
    const std::string cacheKey = prelude + vertexBody + "\n--\n" + prelude + fragmentBody;
    auto locateUniforms = [&] {
        for (const char* name : uniformNames) program.uniforms[name] = gl.getUniformLocation(program.id, name);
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

    for (int p = 0; p < kPrimitiveCount; ++p)
        for (int d = 0; d < PrimitiveMesh::kDetailCount; ++d)
            unitMeshes[p][d] = FlatShadedMesh::from(
                PrimitiveMesh::build(static_cast<Primitive>(p), static_cast<PrimitiveMesh::Detail>(d)));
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

// The meshes in view as one stream of world-space vertices with their colours lit, in drawing order: opaque
// ones first, nearest first (the small things in front of the scenery, then the scenery: pitch, stands and
// roofs, so the grass under the players is never shaded), then the see-through ones farthest first. Faces turned away from a perspective camera are
// left out here, the rest are wound counter-clockwise seen from outside even where the model mirrors.
//
// Lit colour = colour x (ambient + sunColor x max(0, n . -sunDirection)), clamped to 1, where n is the
// face's normal turned toward the camera (a face seen from behind is lit from the side the camera sees);
// unlit meshes keep their colour. The colour rides on each triangle's own last vertex (FlatShadedMesh).
void GlRenderer::buildWorld(const RenderFrame& frame, const Mat4& viewProj) {
    struct Key {
        bool transparent;
        bool scenery;
        int primitive;
        int detail;
        bool mirrored;
        float depth;
        std::size_t index;
    };
    const float pixelsPerUnitAtOne = frame.proj[1][1] * 0.5f * static_cast<float>(frame.height);
    std::vector<Key> keys;
    keys.reserve(frame.meshes.size());
    // Per mesh: its radius on screen in pixels (below 0: not in view), and its longest axis (metres, of the
    // unit primitive scaled by its model), worked out once here for the tests below.
    partPixels.clear();
    partLongest.clear();
    for (std::size_t i = 0; i < frame.meshes.size(); ++i) {
        const DrawMesh& m = frame.meshes[i];
        const float w = (viewProj * m.model[3]).w;
        const float across = glm::length(Vec3(m.model[0])), up = glm::length(Vec3(m.model[1])),
                    deep = glm::length(Vec3(m.model[2]));
        const float radius = 0.5f * std::max(across, deep);
        const bool shown = m.color.a > 0.0f && !outsideView(viewProj * m.model, m.primitive);
        partPixels.push_back(!shown ? -1.0f : w > 0.0f ? radius * pixelsPerUnitAtOne / w : 0.0f);
        partLongest.push_back(std::max({across, up, deep}));
    }
    // Mesh i shares its place with another of like size: a ball and its patches, each partly in the other.
    // A coarser cut sinks i's faces (or lifts it out of the other) and would change what shows of both.
    auto reach = [&](std::size_t i) { return 0.6f * partLongest[i]; };
    auto sharesPlace = [&](std::size_t i) {
        const Vec3 center(frame.meshes[i].model[3]);
        const float own = reach(i);
        for (std::size_t j = 0; j < frame.meshes.size(); ++j) {
            if (j == i || partPixels[j] < 0.0f) continue;
            const float apart = glm::length(Vec3(frame.meshes[j].model[3]) - center), other = reach(j);
            if (apart < own || (other < 4.0f * own && apart < other)) return true;
        }
        return false;
    };
    for (std::size_t i = 0; i < frame.meshes.size(); ++i) {
        const DrawMesh& m = frame.meshes[i];
        const float pixels = partPixels[i];
        if (pixels < 0.0f) continue;
        const float depth = (frame.view * m.model[3]).z;
        const PrimitiveMesh::Detail detail = pixels < kTinyBelowPixels     ? PrimitiveMesh::Detail::Tiny
                                             : pixels < kCoarseBelowPixels ? PrimitiveMesh::Detail::Coarse
                                             : pixels < kMediumBelowPixels && m.figure == 0 && !sharesPlace(i)
                                                 ? PrimitiveMesh::Detail::Medium
                                                 : PrimitiveMesh::Detail::Full;
        // Scenery: anything longer than kSceneryMetres on some axis (a plane's unit is 10 m across).
        const float extent = partLongest[i] * (m.primitive == Primitive::Plane ? 10.0f : 1.0f);
        keys.push_back({m.color.a < 1.0f, m.color.a >= 1.0f && extent >= kSceneryMetres, static_cast<int>(m.primitive),
                        static_cast<int>(detail), glm::determinant(glm::mat3(m.model)) < 0.0f, depth, i});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.transparent != b.transparent) return b.transparent;
        if (a.transparent) return a.depth > b.depth;
        if (a.scenery != b.scenery) return b.scenery;
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.index < b.index; // ties in list order, so the same meshes always draw the same way
    });
    worldVertices.clear();
    worldIndices.clear();
    opaqueIndexCount = 0;
    meshesSent = 0;
    const bool perspective = frame.proj[2][3] != 0.0f;
    const Vec3 camera = frame.cameraPosition;
    const Vec3 sun = glm::length(frame.sunDirection) > 0.0f ? glm::normalize(frame.sunDirection) : Vec3{0, -1, 0};
    for (const Key& key : keys) {
        const DrawMesh& m = frame.meshes[key.index];
        const FlatShadedMesh& unit = unitMeshes[key.primitive][key.detail];
        const glm::mat3 turn(m.model);
        const Vec3 offset(m.model[3]);
        const std::size_t base = worldVertices.size();
        worldVertices.resize(base + unit.vertices.size());
        RibbonMesh::Vertex* out = &worldVertices[base];
        for (std::size_t v = 0; v < unit.vertices.size(); ++v) out[v] = {turn * unit.vertices[v].position + offset, m.color};
        std::size_t used = worldIndices.size();
        worldIndices.resize(used + unit.indices.size());
        std::uint32_t* index = worldIndices.data();
        const Vec3 rgb = glm::min(Vec3(m.color), Vec3{1.0f});
        for (std::size_t t = 0; t + 2 < unit.indices.size(); t += 3) {
            const std::uint16_t a = unit.indices[t], b = unit.indices[t + 1], c = unit.indices[t + 2];
            // The cofactor of the model turns the mesh's normal into this; it points inward where the model
            // mirrors, and so does the winding.
            const Vec3 pa = out[a].position;
            Vec3 n = glm::cross(out[b].position - pa, out[c].position - pa);
            const float towardCamera = glm::dot(n, camera - pa);
            if (perspective && (key.mirrored ? towardCamera >= 0.0f : towardCamera <= 0.0f)) continue; // its back
            if (!m.unlit) {
                const float length = glm::length(n);
                n = length > 0.0f ? n / length : Vec3{0.0f, 1.0f, 0.0f};
                if (towardCamera < 0.0f) n = -n;
                const Vec3 light = frame.ambient + frame.sunColor * std::max(glm::dot(n, -sun), 0.0f);
                out[c].color = Vec4{glm::min(Vec3(m.color) * light, Vec3{1.0f}), m.color.a};
            } else {
                out[c].color = Vec4{rgb, m.color.a};
            }
            // Swapping the first two corners turns a mirrored triangle's winding back and keeps its last.
            const auto first = static_cast<std::uint32_t>(base);
            index[used++] = first + (key.mirrored ? b : a);
            index[used++] = first + (key.mirrored ? a : b);
            index[used++] = first + c;
        }
        worldIndices.resize(used);
        ++meshesSent;
        if (!key.transparent) opaqueIndexCount = worldIndices.size();
    }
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
    gl.clearColor(frame.skyHorizon.r, frame.skyHorizon.g, frame.skyHorizon.b, 1.0f);
    gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Opaque world.
    buildWorld(frame, viewProj);
    stats.meshes = static_cast<int>(meshesSent);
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
    drawUi(frame);

    gl.bindVertexArray(0);
    gl.depthMask(GL_TRUE);
}

void GlRenderer::drawWorld(std::size_t firstIndex, std::size_t endIndex) {
    if (endIndex <= firstIndex) return;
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
    setPageSampling();
    texture.serial = page.serial;
    return texture.texture;
}

// UI as list order draws it, in as few draws as that allows (UiBatch::batches: pieces that do not overlap
// what lies between them share a draw). Solid shapes (plain rects, the inside of panels, icons and flags)
// go through the overlay program, whose fragment shader only writes a colour, with the state the shadows
// already use (blended, depth-tested at the near plane, so always in front): no further shader variant to
// compile. Everything else runs the UI program's distance fields and glyph sampling.
void GlRenderer::drawUi(const RenderFrame& frame) {
    ui.clear();
    const Vec2 screen{static_cast<float>(frame.width), static_cast<float>(frame.height)};
    for (const DrawUI& item : frame.ui)
        if (!UiBatch::outsideScreen(item, screen)) ui.add(item, font.get());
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
        gl.drawArrays(GL_TRIANGLES, static_cast<GLint>(draws[b].first), static_cast<GLsizei>(draws[b].count));
        ++stats.drawCalls;
    }
    gl.disable(GL_DEPTH_TEST);
    stats.triangles += static_cast<int>(verts.size() / 3);
}

} // namespace md
