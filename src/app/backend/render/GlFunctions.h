/*
 * Keeps a single list of GL functions and expands it twice: here into the members of a struct, and
 * in load() into the lookups that fill them. Because both come from the same list, a member cannot
 * be declared without also being loaded. Setting GL_GLES_PROTOTYPES to 0 before the include makes
 * the GLES header leave out its function prototypes while keeping the pointer types the list
 * names, so nothing has to link against a GL library for these calls. A caller makes a context
 * current, calls load() once, and after a true result calls GL through the members.
 */
#pragma once
// The OpenGL entry points the backends use, loaded at run time with SDL_GL_GetProcAddress (no GLEW).
// Only functions that OpenGL ES 3.0 and desktop OpenGL 3.3 core share with the same signature are listed,
// so one code path serves both. Needs a current GL context to load.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include <string>

// X(pointer type, member name, GL symbol)
#define MD_GL_FUNCTIONS(X)                                                                                  \
    X(PFNGLGETSTRINGPROC, getString, "glGetString")                                                         \
    X(PFNGLGETERRORPROC, getError, "glGetError")                                                            \
    X(PFNGLGETINTEGERVPROC, getIntegerv, "glGetIntegerv")                                                   \
    X(PFNGLENABLEPROC, enable, "glEnable")                                                                  \
    X(PFNGLDISABLEPROC, disable, "glDisable")                                                               \
    X(PFNGLBLENDFUNCSEPARATEPROC, blendFuncSeparate, "glBlendFuncSeparate")                                 \
    X(PFNGLDEPTHFUNCPROC, depthFunc, "glDepthFunc")                                                         \
    X(PFNGLDEPTHMASKPROC, depthMask, "glDepthMask")                                                         \
    X(PFNGLCOLORMASKPROC, colorMask, "glColorMask")                                                         \
    X(PFNGLCULLFACEPROC, cullFace, "glCullFace")                                                            \
    X(PFNGLFRONTFACEPROC, frontFace, "glFrontFace")                                                         \
    X(PFNGLPOLYGONOFFSETPROC, polygonOffset, "glPolygonOffset")                                             \
    X(PFNGLVIEWPORTPROC, viewport, "glViewport")                                                            \
    X(PFNGLCLEARCOLORPROC, clearColor, "glClearColor")                                                      \
    X(PFNGLCLEARPROC, clear, "glClear")                                                                     \
    X(PFNGLFINISHPROC, finish, "glFinish")                                                                  \
    X(PFNGLREADPIXELSPROC, readPixels, "glReadPixels")                                                      \
    X(PFNGLPIXELSTOREIPROC, pixelStorei, "glPixelStorei")                                                   \
    X(PFNGLCREATESHADERPROC, createShader, "glCreateShader")                                                \
    X(PFNGLSHADERSOURCEPROC, shaderSource, "glShaderSource")                                                \
    X(PFNGLCOMPILESHADERPROC, compileShader, "glCompileShader")                                             \
    X(PFNGLGETSHADERIVPROC, getShaderiv, "glGetShaderiv")                                                   \
    X(PFNGLGETSHADERINFOLOGPROC, getShaderInfoLog, "glGetShaderInfoLog")                                    \
    X(PFNGLDELETESHADERPROC, deleteShader, "glDeleteShader")                                                \
    X(PFNGLCREATEPROGRAMPROC, createProgram, "glCreateProgram")                                             \
    X(PFNGLATTACHSHADERPROC, attachShader, "glAttachShader")                                                \
    X(PFNGLLINKPROGRAMPROC, linkProgram, "glLinkProgram")                                                   \
    X(PFNGLGETPROGRAMIVPROC, getProgramiv, "glGetProgramiv")                                                \
    X(PFNGLGETPROGRAMINFOLOGPROC, getProgramInfoLog, "glGetProgramInfoLog")                                 \
    X(PFNGLDELETEPROGRAMPROC, deleteProgram, "glDeleteProgram")                                             \
    X(PFNGLUSEPROGRAMPROC, useProgram, "glUseProgram")                                                      \
    X(PFNGLGETUNIFORMLOCATIONPROC, getUniformLocation, "glGetUniformLocation")                              \
    X(PFNGLUNIFORM1IPROC, uniform1i, "glUniform1i")                                                         \
    X(PFNGLUNIFORM1FPROC, uniform1f, "glUniform1f")                                                         \
    X(PFNGLUNIFORM2FPROC, uniform2f, "glUniform2f")                                                         \
    X(PFNGLUNIFORM3FPROC, uniform3f, "glUniform3f")                                                         \
    X(PFNGLUNIFORMMATRIX4FVPROC, uniformMatrix4fv, "glUniformMatrix4fv")                                    \
    X(PFNGLGENBUFFERSPROC, genBuffers, "glGenBuffers")                                                      \
    X(PFNGLDELETEBUFFERSPROC, deleteBuffers, "glDeleteBuffers")                                             \
    X(PFNGLBINDBUFFERPROC, bindBuffer, "glBindBuffer")                                                      \
    X(PFNGLBUFFERDATAPROC, bufferData, "glBufferData")                                                      \
    X(PFNGLGENVERTEXARRAYSPROC, genVertexArrays, "glGenVertexArrays")                                       \
    X(PFNGLDELETEVERTEXARRAYSPROC, deleteVertexArrays, "glDeleteVertexArrays")                              \
    X(PFNGLBINDVERTEXARRAYPROC, bindVertexArray, "glBindVertexArray")                                       \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, enableVertexAttribArray, "glEnableVertexAttribArray")               \
    X(PFNGLVERTEXATTRIBPOINTERPROC, vertexAttribPointer, "glVertexAttribPointer")                           \
    X(PFNGLDRAWARRAYSPROC, drawArrays, "glDrawArrays")                                                      \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, drawArraysInstanced, "glDrawArraysInstanced")                           \
    X(PFNGLDRAWELEMENTSPROC, drawElements, "glDrawElements")                                                \
    X(PFNGLGENTEXTURESPROC, genTextures, "glGenTextures")                                                   \
    X(PFNGLDELETETEXTURESPROC, deleteTextures, "glDeleteTextures")                                          \
    X(PFNGLBINDTEXTUREPROC, bindTexture, "glBindTexture")                                                   \
    X(PFNGLACTIVETEXTUREPROC, activeTexture, "glActiveTexture")                                             \
    X(PFNGLTEXIMAGE2DPROC, texImage2D, "glTexImage2D")                                                      \
    X(PFNGLTEXPARAMETERIPROC, texParameteri, "glTexParameteri")

namespace md {

// A plain table of pointers that owns no GL objects, so destroying it releases nothing on the GPU.
// Every member starts null, and GlRenderer relies on that: its destructor takes a null
// deleteBuffers to mean that loading never got that far, and skips its cleanup. The renderer loads
// the table first in init(), before any other GL call, and again through init() when a lost
// context is restored, which overwrites the old pointers in place. Calling a required member
// before load() has returned true risks a call through a null pointer.
struct GlFunctions {
// Turns one list entry into one member and ignores the symbol string, which only load() needs. For
// example, the entry with PFNGLCLEARPROC, clear and "glClear" becomes "PFNGLCLEARPROC clear =
// nullptr;". The semicolon belongs in the macro because the list puts no separator between its
// entries.
#define MD_GL_MEMBER(type, name, symbol) type name = nullptr;
    // To add a required function, add an entry to the list; the member and its lookup follow from
    // it. Everything listed is mandatory, since one missing symbol makes load() fail, so a
    // function that some contexts lack belongs below with the optional ones instead.
    MD_GL_FUNCTIONS(MD_GL_MEMBER)
#undef MD_GL_MEMBER
    // Optional: null where the context has no program binaries (WebGL).
    PFNGLGETPROGRAMBINARYPROC getProgramBinary = nullptr;
    // These two stay outside the list so that their absence does not fail load(). Under Emscripten
    // they are not even looked up and keep this null; elsewhere they hold whatever the lookup
    // returned. Check both for null before use, even after load() has returned true.
    PFNGLPROGRAMBINARYPROC programBinary = nullptr;

    /// Loads every entry point from the current context; false (naming the first missing one) if any is absent.
    bool load(std::string* error);
};

} // namespace md
