#pragma once
// Benchmarks that compare whole processes: run a child and take its peak resident memory, and the bare
// clear-and-swap loop every windowed figure is judged against, run in a process of its own.
//
// Also the frames the windowed figures are divided by, each made in the caller's own context: a bare clear,
// a clear and one opaque full-screen quad, and a loop that draws the game's own three programs.
//
// A child's peak is taken by a fresh, small copy of the benchmark (--measure-peak) that forks and execs
// it: the kernel counts the memory a child had before its exec into its peak, and a child spawned straight
// from a benchmark that has drawn for a while would start out as big as the benchmark.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/backend/SdlWindow.h"
#include "app/backend/render/GlFunctions.h"
#include "app/backend/render/GlRenderer.h"

extern char** environ;

namespace md::bench {

struct ChildResult {
    int status = -1;       ///< exit status; -1 when it did not run or did not exit
    double peakMb = 0.0;   ///< its peak resident set
    std::string out;       ///< its standard output (standard error is dropped)
    // runChild's peak is only right for a child spawned from a small process: use runMeasured.
};

/// Runs `args` (args[0] a path) with this process' environment and waits for it.
inline ChildResult runChild(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    ChildResult result;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return result;
    }
    char buf[4096];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) result.out.append(buf, std::size_t(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakMb = usage.ru_maxrss / 1024.0;
    return result;
}

inline std::string selfPath();

/// `args` run as measuredPeak's child: its peak is its own.
inline ChildResult runMeasured(std::vector<std::string> args) {
    args.insert(args.begin(), {selfPath(), "--measure-peak"});
    ChildResult r = runChild(args);
    // The last line is "<peak KB> <exit status>"; what comes before is the child's output.
    const auto end = r.out.find_last_not_of('\n');
    const auto start = end == std::string::npos ? std::string::npos : r.out.rfind('\n', end);
    const std::string last = r.out.substr(start == std::string::npos ? 0 : start + 1);
    long kb = 0;
    int status = -1;
    if (r.status == 0 && std::sscanf(last.c_str(), "%ld %d", &kb, &status) == 2) {
        r.peakMb = kb / 1024.0;
        r.status = status;
        r.out.resize(start == std::string::npos ? 0 : start + 1);
    } else {
        r.status = -1;
    }
    return r;
}

/// --measure-peak CMD ARGS...: runs CMD and prints "<peak KB> <exit status>" as its last line.
inline int measurePeak(char** argv) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) return 1;
    std::printf("%ld %d\n", usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}

inline std::string selfPath() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

/// One opaque quad over the whole viewport with a program that only writes a colour: the least a frame that
/// shades every pixel once can cost. Built on the current context.
class FullScreenQuad {
public:
    bool build(GlApi api) {
        if (!gl.load(nullptr)) return false;
        const std::string prelude = glslPrelude(api);
        const std::string vertex = prelude + "layout(location = 0) in vec2 aPosition;\n"
                                             "void main() { gl_Position = vec4(aPosition, 0.0, 1.0); }\n";
        const std::string fragment = prelude + "out vec4 fragColor;\nvoid main() { fragColor = vec4(0.3, 0.6, 0.3, 1.0); }\n";
        program = gl.createProgram();
        for (const auto& [type, text] : {std::pair{GLenum(GL_VERTEX_SHADER), &vertex}, std::pair{GLenum(GL_FRAGMENT_SHADER), &fragment}}) {
            const GLuint shader = gl.createShader(type);
            const char* source = text->c_str();
            gl.shaderSource(shader, 1, &source, nullptr);
            gl.compileShader(shader);
            gl.attachShader(program, shader);
            gl.deleteShader(shader);
        }
        gl.linkProgram(program);
        GLint ok = 0;
        gl.getProgramiv(program, GL_LINK_STATUS, &ok);
        const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        gl.genVertexArrays(1, &vao);
        gl.bindVertexArray(vao);
        gl.genBuffers(1, &buffer);
        gl.bindBuffer(GL_ARRAY_BUFFER, buffer);
        gl.bufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        gl.enableVertexAttribArray(0);
        gl.vertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        gl.bindVertexArray(0);
        return ok == GL_TRUE;
    }
    /// Clears colour and depth, then draws the quad (no depth test, no blend) over `size`.
    void draw(glm::ivec2 size) {
        gl.viewport(0, 0, size.x, size.y);
        gl.clearColor(0.74f, 0.85f, 0.95f, 1.0f);
        gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.disable(GL_DEPTH_TEST);
        gl.disable(GL_BLEND);
        gl.disable(GL_CULL_FACE);
        gl.useProgram(program);
        gl.bindVertexArray(vao);
        gl.drawArrays(GL_TRIANGLES, 0, 6);
        gl.bindVertexArray(0);
    }

private:
    GlFunctions gl;
    GLuint program = 0, vao = 0, buffer = 0;
};

/// The least frame that uses each of the game's three programs in each GL state the game draws them with
/// (GlRenderer::everyStateFrame) and a line of text, at `size`.
inline RenderFrame everyProgramFrame(glm::ivec2 size) {
    RenderFrame f = GlRenderer::everyStateFrame(size.x, size.y);
    DrawUI text;
    text.kind = DrawUI::Kind::Text;
    text.min = {10, 40};
    text.max = {120, 70};
    text.text = "12";
    text.textSize = 24.0f;
    f.ui.push_back(text);
    return f;
}

/// Clears and swaps at 60 Hz in a window of the game's size for `seconds`; the exit status for main.
/// With `programs`, each frame draws everyProgramFrame through the game's renderer instead.
inline int bareLoop(double seconds, bool programs = false) {
    std::string error;
    auto window = SdlWindow::open(SdlWindow::kDefaultWidth, SdlWindow::kDefaultHeight, "bare", &error);
    if (!window) return 1;
    window->setVsync(false);
    GlFunctions gl;
    gl.load(nullptr);
    const glm::ivec2 size = window->drawableSize();
    std::unique_ptr<GlRenderer> renderer = programs ? GlRenderer::create(window->api(), &error) : nullptr;
    if (programs && !renderer) return 1;
    const RenderFrame frame = everyProgramFrame(size);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto next = start;
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        if (renderer) {
            renderer->draw(frame);
        } else {
            gl.viewport(0, 0, size.x, size.y);
            gl.clearColor(0.74f, 0.85f, 0.95f, 1.0f);
            gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        window->swap();
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    return 0;
}

} // namespace md::bench
