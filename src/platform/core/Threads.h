#pragma once
// Whether this build can start threads: everywhere but a browser build without pthreads, where work
// that would go to a helper thread runs inline instead. Test it with `#if MATCHDAY_THREADS`.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define MATCHDAY_THREADS 0
#else
#define MATCHDAY_THREADS 1
#endif
