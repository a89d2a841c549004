// Defaults the sanitizer runtimes read at start-up, linked only into sanitized builds (see
// cmake/Sanitizers.cmake). Options from the environment (ASAN_OPTIONS, ...) still win over these.
extern "C" {

// The GL driver is loaded and unloaded by EGL/GLX; once unloaded its frames can no longer be named, so
// neither a leak suppression by library name nor the thread sanitizer's called_from_lib can match it
// (the thread sanitizer even stops the run when such a library goes). In a sanitized build nothing is
// unloaded: libraries stay until exit.
int dlclose(void*) { return 0; }

// Every report is a failure: print the stack and end the run with a failing status.
// A runaway allocation ends the run with a report at 6 GB, long before the machine runs short (plain
// builds' tests cap their address space instead, tests/support/TestLimits.cpp).
const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=0:halt_on_error=1:hard_rss_limit_mb=6144";
}
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// The GL, EGL and X driver stack (and the audio and bus clients under SDL) keeps allocations for the
// life of the process and frees none of them at exit; they are not ours.
const char* __lsan_default_suppressions() {
    return "leak:libGL\n"
           "leak:libGLX\n"
           "leak:libEGL\n"
           "leak:libgallium\n"
           "leak:_dri.so\n"
           "leak:libLLVM\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libXi\n"
           "leak:libXext\n"
           "leak:libdbus\n"
           "leak:libasound\n"
           "leak:libpulse\n"
           "leak:libSDL2\n";
}

// The same libraries run threads of their own that the thread sanitizer cannot see into.
const char* __tsan_default_suppressions() {
    return "called_from_lib:libGLX_mesa.so\n"
           "called_from_lib:libEGL_mesa.so\n"
           "called_from_lib:libgallium\n"
           "called_from_lib:swrast_dri.so\n"
           "called_from_lib:libLLVM\n"
           "called_from_lib:libasound.so\n"
           "called_from_lib:libpulse.so\n"
           "called_from_lib:libdbus-1.so\n";
}

} // extern "C"
