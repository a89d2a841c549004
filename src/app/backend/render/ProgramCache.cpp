/*
 * Keeps linked GL program binaries on disk so that a later start can hand them to the driver
 * instead of compiling. checkContext decides whether the current context can do this, and load and
 * store do nothing until it has said yes. Both build the same header from the driver's strings and
 * the caller's key; its hash names the file, and the header itself leads the file, followed by the
 * binary format and the binary. Failures are quiet: load returns false and store leaves no entry.
 */
#include "app/backend/render/ProgramCache.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace md {
namespace {

constexpr const char* kMagic = "matchday program 1\n";

// The multiplication wraps modulo 2^64. The result only picks a file name, so a collision costs a
// miss, as load compares the whole header.
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string glString(GlFunctions& gl, GLenum name) {
    const auto* text = reinterpret_cast<const char*>(gl.getString(name));
    return text ? text : "";
}

// Takes off the error flags the cache's own calls may have raised.
void clearErrors(GlFunctions& gl) {
    // Bounded, so a context that keeps reporting errors cannot hang the loop.
    for (int i = 0; i < 8 && gl.getError() != GL_NO_ERROR; ++i) {
    }
}

} // namespace

void ProgramCache::checkContext(GlFunctions& gl) {
    usable = false;
    if (dir.empty() || !gl.programBinary || !gl.getProgramBinary) return;
    // "OpenGL ES 3.2 Mesa ..." or "4.5 (Core Profile) Mesa ...": binaries are core from ES 3.0 and GL 4.1.
    const std::string version = glString(gl, GL_VERSION);
    const bool es = version.rfind("OpenGL ES", 0) == 0;
    int major = 0, minor = 0;
    // Skipping 10 characters passes "OpenGL ES " with its space, so "OpenGL ES 3.2 Mesa" gives 3
    // and 2; desktop strings start with the number.
    if (std::sscanf(version.c_str() + (es ? 10 : 0), "%d.%d", &major, &minor) != 2) return;
    if (es ? major < 3 : (major < 4 || (major == 4 && minor < 1))) return;
    GLint formats = 0;
    gl.getIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    clearErrors(gl);
    // A driver may offer the calls yet support no binary format, which leaves nothing to store or
    // load.
    usable = formats > 0;
}

std::string ProgramCache::defaultFolder() {
#ifdef __EMSCRIPTEN__
    return "";
#else
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    // A relative or empty value falls through to HOME; with neither usable, the empty result turns
    // the cache off in checkContext.
    if (cacheHome != nullptr && cacheHome[0] == '/') return std::string(cacheHome) + "/matchday/programs";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/matchday/programs";
    return "";
#endif
}

std::string ProgramCache::pathFor(GlFunctions& gl, const std::string& key, std::string& header) {
    // The driver's names and version go into the header: another driver's binary is never offered.
    header = std::string(kMagic) + glString(gl, GL_VENDOR) + "\n" + glString(gl, GL_RENDERER) + "\n" +
             glString(gl, GL_VERSION) + "\n" + std::to_string(key.size()) + "\n" + key;
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(fnv1a(header)));
    return dir + "/" + name;
}

bool ProgramCache::load(GlFunctions& gl, GLuint program, const std::string& key) {
    if (!usable) return false;
    std::string header;
    std::ifstream in(pathFor(gl, key, header), std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Demands at least one byte of binary after the format, so a truncated file is a miss.
    if (bytes.size() <= header.size() + sizeof(GLenum) || bytes.compare(0, header.size(), header) != 0) return false;
    GLenum format = 0;
    bytes.copy(reinterpret_cast<char*>(&format), sizeof format, header.size());
    const std::size_t at = header.size() + sizeof format;
    gl.programBinary(program, format, bytes.data() + at, static_cast<GLsizei>(bytes.size() - at));
    GLint linked = 0;
    gl.getProgramiv(program, GL_LINK_STATUS, &linked);
    clearErrors(gl);
    // The driver may still refuse a binary whose header matches, so the link status decides.
    return linked == GL_TRUE;
}

void ProgramCache::store(GlFunctions& gl, GLuint program, const std::string& key) {
    if (!usable) return;
    GLint length = 0;
    gl.getProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    std::vector<char> binary(static_cast<std::size_t>(std::max(length, 0)));
    GLsizei written = 0;
    GLenum format = 0;
    if (length > 0) gl.getProgramBinary(program, length, &written, &format, binary.data());
    clearErrors(gl);
    if (written <= 0) return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string header;
    const std::string path = pathFor(gl, key, header);
    // The process id keeps two processes storing the same program from writing into one temporary
    // file.
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        out.write(reinterpret_cast<const char*>(&format), sizeof format);
        out.write(binary.data(), written);
        if (!out) {
            out.close();
            std::filesystem::remove(temporary, ec);
            return;
        }
    }
    // Renaming within one folder puts the finished file in place in one step, so a reader never
    // meets a half-written entry under the final name.
    std::filesystem::rename(temporary, path, ec);
    if (ec) std::filesystem::remove(temporary, ec);
}

} // namespace md
