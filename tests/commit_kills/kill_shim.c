// Preloaded into a tool under test: counts the calls by which a program
// changes files (write, fsync, rename, unlink) and, at the call numbered
// $KILL_SHIM_AT, raises the signal $KILL_SHIM_SIGNAL before making it, so
// that a test can stop the tool at any chosen point of its run. With
// $KILL_SHIM_COUNT set, the count is written to that file at exit.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static long calls;

static void count_call(void) {
  static long kill_at = -1;
  static int kill_signal;
  if (kill_at < 0) {
    const char *at = getenv("KILL_SHIM_AT");
    const char *signal = getenv("KILL_SHIM_SIGNAL");
    kill_at = at ? atol(at) : 0;
    kill_signal = signal ? atoi(signal) : SIGKILL;
  }
  if (++calls == kill_at) raise(kill_signal);
}

// The C library's own function; the cast from dlsym's pointer is one POSIX allows.
#define REAL(name) (__extension__(__typeof__(name) *) dlsym(RTLD_NEXT, #name))

ssize_t write(int fd, const void *bytes, size_t size) {
  count_call();
  return REAL(write)(fd, bytes, size);
}

int fsync(int fd) {
  count_call();
  return REAL(fsync)(fd);
}

int rename(const char *from, const char *to) {
  count_call();
  return REAL(rename)(from, to);
}

int unlink(const char *file) {
  count_call();
  return REAL(unlink)(file);
}

__attribute__((destructor)) static void report_count(void) {
  const char *file = getenv("KILL_SHIM_COUNT");
  if (!file) return;
  FILE *out = fopen(file, "w");
  if (!out) return;
  fprintf(out, "%ld\n", calls);
  fclose(out);
}
