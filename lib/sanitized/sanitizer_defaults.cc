// Linked into every program of the sanitized build (see the top-level
// CMakeLists.txt). Undefined behaviour is caught by a trap instruction there,
// with no report of its own: the address checker's handler of that signal
// reports it, with the stack and the source line of the check. Options given
// in ASAN_OPTIONS are read after these and win.
extern "C" const char* __asan_default_options() { return "handle_sigill=1"; }
