#pragma once
// Which OpenGL flavour a window's context speaks. The shaders are written once in GLSL ES 3.00; only the
// `#version` line differs between the two.
#include <string>

namespace md {

enum class GlApi {
    Gles3,  ///< OpenGL ES 3.0 (phones, the web, EGL on the desktop)
    Core33, ///< desktop OpenGL 3.3 core profile, the fallback when no ES 3.0 context is offered
};

/// The first lines of every shader for `api`: the version and the default float precision.
inline std::string glslPrelude(GlApi api) {
    return api == GlApi::Gles3 ? "#version 300 es\nprecision highp float;\n"
                               : "#version 330 core\nprecision highp float;\n";
}

/// Short name for logs and test names: "gles3" or "core33".
inline const char* glApiName(GlApi api) { return api == GlApi::Gles3 ? "gles3" : "core33"; }

} // namespace md
