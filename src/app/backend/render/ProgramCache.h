#pragma once
// Linked shader programs kept as the driver's own binaries in a folder of the user's cache, so that a
// later start skips the GLSL compiler: on Mesa's llvmpipe that is a few milliseconds before the first
// frame and ~4 MB of compiler state that otherwise stays resident for the whole run. Purely a shortcut:
// a program that is not there, was made by another driver or build, or does not load for any other reason
// is compiled from source as before (and stored again). Files are written whole and renamed into place,
// so games running at once never read half of one. GL errors its own calls raise are taken off again, so
// the cache never fails a renderer. Needs the GL context of the programs to be current.
#include <string>

#include "app/backend/render/GlFunctions.h"

namespace md {

class ProgramCache {
public:
    /// `folder` empty: no cache (every program is compiled).
    explicit ProgramCache(std::string folder) : dir(std::move(folder)) {}
    /// Call once the context is current: turns the cache off where the context has no program binaries
    /// (GL ES before 3.0, desktop GL before 4.1, WebGL, a driver that offers no binary format).
    void checkContext(GlFunctions& gl);
    /// $XDG_CACHE_HOME/matchday/programs, else ~/.cache/matchday/programs; empty on the web and where
    /// neither is set (WebGL has no program binaries).
    static std::string defaultFolder();

    /// Gives the fresh program object `program` the stored binary for `key` (the shaders' full source,
    /// say); true when the driver took it and it links.
    bool load(GlFunctions& gl, GLuint program, const std::string& key);
    /// Stores linked `program` under `key`; failures are ignored (the next start compiles again).
    void store(GlFunctions& gl, GLuint program, const std::string& key);

private:
    /// The file for `key`, and the text at its head that names the driver and the key.
    std::string pathFor(GlFunctions& gl, const std::string& key, std::string& header);
    std::string dir;
    bool usable = false;
};

} // namespace md
