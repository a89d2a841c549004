/*
 * Fills the function table by expanding the header's list into one lookup per entry, stopping at
 * the first required symbol that comes back null.
 */
#include "app/backend/render/GlFunctions.h"

#include <SDL2/SDL.h>

namespace md {

bool GlFunctions::load(std::string* error) {
#define MD_GL_LOAD(type, name, symbol)                                                                      \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(symbol));                                           \
    if (!name) {                                                                                            \
        if (error) *error = std::string("OpenGL function missing: ") + symbol;                              \
        return false;                                                                                       \
    }
    // The return inside the macro leaves load() itself, so members later in the list keep their
    // earlier values.
    MD_GL_FUNCTIONS(MD_GL_LOAD)
#undef MD_GL_LOAD
#ifndef __EMSCRIPTEN__
    getProgramBinary = reinterpret_cast<PFNGLGETPROGRAMBINARYPROC>(SDL_GL_GetProcAddress("glGetProgramBinary"));
    // Neither optional pointer is tested, so a null here still counts as success.
    programBinary = reinterpret_cast<PFNGLPROGRAMBINARYPROC>(SDL_GL_GetProcAddress("glProgramBinary"));
#endif
    return true;
}

} // namespace md
