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

static void counted(int result) {
    if (result != 0) return;
    const long n = __atomic_add_fetch(&syncs, 1, __ATOMIC_SEQ_CST);
    const char* killAt = getenv("MATCHDAY_SYNC_KILL_AT");
    if (killAt != NULL && atol(killAt) == n) kill(getpid(), SIGKILL);
}

int fsync(int fd) {
    static int (*real)(int);
    if (real == NULL) *(void**)&real = dlsym(RTLD_NEXT, "fsync");
    const int result = real(fd);
    counted(result);
    return result;
}

int fdatasync(int fd) {
    static int (*real)(int);
    if (real == NULL) *(void**)&real = dlsym(RTLD_NEXT, "fdatasync");
    const int result = real(fd);
    counted(result);
    return result;
}

__attribute__((destructor)) static void reportCount(void) {
    const char* path = getenv("MATCHDAY_SYNC_COUNT_FILE");
    if (path == NULL) return;
    FILE* out = fopen(path, "w");
    if (out == NULL) return;
    fprintf(out, "%ld\n", __atomic_load_n(&syncs, __ATOMIC_SEQ_CST));
    fclose(out);
}
