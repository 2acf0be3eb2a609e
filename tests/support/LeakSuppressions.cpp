// SPDX-License-Identifier: GPL-3.0-or-later
// Libraries that keep globals for the life of the process, which their own
// tear-down would free but nothing may call: Fontconfig frees its font
// patterns only on FcFini, while Pango holds its font map; SDL's window system
// opens the session bus, whose library keeps its globals until dbus_shutdown,
// which SDL never calls.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

// GCC 12's leak checker follows dynamic TLS through its own __tls_get_addr;
// the GL driver's modules, loaded at run time, leave a stale range on the main
// thread there, and the checker's tracer crashes on it at exit. Without that
// tracking the blocks are still scanned: glibc allocates them through the
// checked malloc and points at them from the thread's static TLS. Weak, so a
// program with options of its own keeps them.
extern "C" __attribute__((weak)) const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
