// SPDX-License-Identifier: GPL-3.0-or-later
// Cairo recycles its small objects (patterns, paths, clips) through pools
// that it guards with its own atomic operations; built without the thread
// sanitizer, those are invisible to it, so a pooled block that one thread
// frees and another takes reads as a race inside Cairo. Accesses from within
// Cairo are not checked; our own code around it still is.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libcairo.so.2\n"; }
