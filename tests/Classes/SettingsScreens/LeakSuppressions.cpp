// SPDX-License-Identifier: GPL-3.0-or-later
// Fontconfig keeps font patterns for the life of the process and frees them
// only on FcFini, which nothing may call while Pango holds its font map.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
