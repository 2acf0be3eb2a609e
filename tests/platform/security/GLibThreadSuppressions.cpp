// SPDX-License-Identifier: GPL-3.0-or-later
// GLib, GIO and libsecret are not built for ThreadSanitizer, so their own
// locks and their D-Bus worker thread's hand-offs are invisible to it and
// every allocation they pass between threads looks like a race. Only reports
// made from inside those libraries are set aside; our code's are not.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libglib-2.0.so.0\n"
           "called_from_lib:libgio-2.0.so.0\n"
           "called_from_lib:libgobject-2.0.so.0\n"
           "called_from_lib:libsecret-1.so.0\n"
           "race:libglib-2.0.so.0\n"
           "race:libgio-2.0.so.0\n";
}
