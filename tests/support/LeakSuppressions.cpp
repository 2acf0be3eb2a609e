// SPDX-License-Identifier: GPL-3.0-or-later
// Libraries that keep globals for the life of the process, which their own
// tear-down would free but nothing may call: Fontconfig frees its font
// patterns only on FcFini, while Pango holds its font map; SDL's window system
// opens the session bus, whose library keeps its globals until dbus_shutdown,
// which SDL never calls.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
