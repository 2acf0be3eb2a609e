// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace mixlo::test {

// A certificate authority and a server certificate for 127.0.0.1 (an IP
// subject alternative name), made once per program by the openssl command
// line; and a second, unrelated pair for the wrong-peer cases.
struct CertificatePair {
    std::string caFile;
    std::string certificateFile;
    std::string keyFile;
};

struct TestCertificates {
    CertificatePair trusted;
    CertificatePair other;
    static const TestCertificates& forProgram();
};

}  // namespace mixlo::test
