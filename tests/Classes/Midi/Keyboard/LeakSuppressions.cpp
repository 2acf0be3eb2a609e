// SPDX-License-Identifier: GPL-3.0-or-later
// SDL's window system opens the session bus, whose library keeps its globals
// until dbus_shutdown, which SDL never calls. Fontconfig keeps font patterns
// for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
