// SPDX-License-Identifier: GPL-3.0-or-later
// The address sanitiser keeps freed blocks aside for a while, which reads as
// growth of resident memory that the program does not hold: these tests
// measure that memory, so nothing is kept aside. Dynamic TLS is not tracked,
// as in every test program (see tests/support/LeakSuppressions.cpp).
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=0:thread_local_quarantine_size_kb=0:intercept_tls_get_addr=0";
}
