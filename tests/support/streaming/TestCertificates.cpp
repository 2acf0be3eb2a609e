// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/streaming/TestCertificates.h"

#include <cstdlib>
#include <stdexcept>

#include "tests/support/TempFolder.h"

namespace mixlo::test {

namespace {

void run(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
        throw std::runtime_error("certificate command failed: " + command);
}

CertificatePair makePair(const std::string& folder, const std::string& name) {
    const std::string base = folder + "/" + name;
    const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    run("openssl req -x509 " + ec + " -keyout " + base + "-ca.key -out " + base + "-ca.pem -days 2 -subj /CN=" + name +
        "-test-authority");
    run("openssl req " + ec + " -keyout " + base + "-server.key -out " + base + "-server.csr -subj /CN=127.0.0.1");
    writeTextFile(base + "-ext.cnf", "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
    run("openssl x509 -req -in " + base + "-server.csr -CA " + base + "-ca.pem -CAkey " + base +
        "-ca.key -CAcreateserial -out " + base + "-server.pem -days 2 -extfile " + base + "-ext.cnf");
    return {base + "-ca.pem", base + "-server.pem", base + "-server.key"};
}

}  // namespace

const TestCertificates& TestCertificates::forProgram() {
    static const TestCertificates certificates = [] {
        const std::string folder = TempFolder::forProgram().path();
        return TestCertificates{makePair(folder, "trusted"), makePair(folder, "other")};
    }();
    return certificates;
}

}  // namespace mixlo::test
