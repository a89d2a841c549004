/* A test helper preloaded into the real game binary (LD_PRELOAD): it passes every fsync() and
 * fdatasync() on to the C library and counts the ones that succeeded.
 *   MATCHDAY_SYNC_KILL_AT=N      the process kills itself (SIGKILL) right after its Nth sync returned;
 *   MATCHDAY_SYNC_COUNT_FILE=P   at a normal exit, the number of syncs is written to file P.
 * So a test can count the sync points of a run and then kill a copy of the run at each one. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static long syncs;

/* Calls the C library's own `name` on `fd` and counts a success. */
static int passOn(const char* name, int (**real)(int), int fd) {
    if (*real == NULL) *(void**)real = dlsym(RTLD_NEXT, name);
    const int result = (*real)(fd);
    if (result != 0) return result;
    const long n = __atomic_add_fetch(&syncs, 1, __ATOMIC_SEQ_CST);
    const char* killAt = getenv("MATCHDAY_SYNC_KILL_AT");
    if (killAt != NULL && atol(killAt) == n) kill(getpid(), SIGKILL);
    return result;
}

int fsync(int fd) {
    static int (*real)(int);
    return passOn("fsync", &real, fd);
}

int fdatasync(int fd) {
    static int (*real)(int);
    return passOn("fdatasync", &real, fd);
}

__attribute__((destructor)) static void reportCount(void) {
    const char* path = getenv("MATCHDAY_SYNC_COUNT_FILE");
    if (path == NULL) return;
    FILE* out = fopen(path, "w");
    if (out == NULL) return;
    fprintf(out, "%ld\n", __atomic_load_n(&syncs, __ATOMIC_SEQ_CST));
    fclose(out);
}
