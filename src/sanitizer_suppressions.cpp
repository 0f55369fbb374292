// Built into torlin only under the sanitizers: libdbus, which SDL2 starts for
// its desktop services, keeps a buffer it never frees, and LeakSanitizer
// would count it against every run that opens a window.
extern "C" const char* __lsan_default_suppressions();  // NOLINT(bugprone-reserved-identifier)

extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libdbus-1.so\n";
}

// Standard error holds exactly the run's own lines, so the tests can compare them.
extern "C" const char* __lsan_default_options();  // NOLINT(bugprone-reserved-identifier)

extern "C" const char* __lsan_default_options() {  // NOLINT(bugprone-reserved-identifier)
  return "print_suppressions=0";
}
