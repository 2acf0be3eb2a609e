// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "MixloTestPaths.h"
#include "tests/External/MediaLibrary/MediaLibrary/WebAPI/WebApiFixture.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A private profile signed in by the sign-in program, then opened again by a
// second process, as the application opens it at launch.
TEST_F(WebApiTest, ASecondProcessRestoresTheSessionWithoutAnyRequest) {
    api.route("GET", "/authorize", [](const RecordedRequest& r) {
        const std::string location =
            r.query.find("redirect_uri")->second + "?code=the-code&state=" + r.query.find("state")->second;
        return CannedReply(302, "", {{"Location", location}}, "text/html");
    });
    tokens.route("POST", "/api/spotify/v1/swap", [](const RecordedRequest& r) {
        if (!r.form.count("code") || r.form.at("code") != "the-code") return CannedReply(400, "{}");
        return CannedReply(200, R"({"access_token":"access-1","token_type":"Bearer","refresh_token":"refresh-1",)"
                                R"("expires_in":3600})");
    });
    api.route("GET", "/v1/me", [](const RecordedRequest&) {
        return CannedReply(200, R"({"type":"user","id":"u1","uri":"spotify:user:u1","country":"SE"})");
    });

    TempFolder folder;
    const std::string config = folder / "Streaming.json";
    std::ofstream(config) << nlohmann::json{{"webApi", configuration.webApi},
                                            {"accounts", configuration.accounts},
                                            {"tokenService", configuration.tokenService},
                                            {"streamDelivery", configuration.streamDelivery},
                                            {"webPlayer", configuration.webPlayer},
                                            {"caFile", configuration.caFile},
                                            {"signingKey", configuration.signingKey}}
                                 .dump();
    ::chmod(config.c_str(), 0600);
    std::filesystem::create_directories(folder / "home");
    // No desktop keyring: the session goes to the profile's sealed records.
    const auto environment = environmentWith({{"MIXLO_HOME", folder / "home"},
                                              {"MIXLO_STREAMING_CONFIG", config},
                                              {"DBUS_SESSION_BUS_ADDRESS", ""},
                                              {"XDG_RUNTIME_DIR", folder.path()}});
    const std::string program = std::string(MIXLO_TEST_BINARY_DIR) + "/tests/support/streaming/streaming_sign_in";
    auto run = [&](const char* mode, const std::string& out) {
        const pid_t pid = spawnProcess({program, mode}, {out, folder / "errors.txt"}, environment);
        EXPECT_GT(pid, 0);
        auto status = waitForExit(pid, 120);
        if (!status) stopProcess(pid, SIGKILL);
        return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    };

    ASSERT_EQ(run("status", folder / "before.txt"), 1) << readText(folder / "errors.txt");
    ASSERT_EQ(run("sign-in", folder / "signed.txt"), 0) << readText(folder / "errors.txt");
    EXPECT_EQ(readText(folder / "signed.txt"), "signed in as u1\n");
    EXPECT_EQ(tokens.count("POST", "/api/spotify/v1/swap"), 1u);
    EXPECT_EQ(api.count("GET", "/v1/me"), 1u);
    struct stat secrets {};
    ASSERT_EQ(::stat((folder / "home/secrets").c_str(), &secrets), 0);
    EXPECT_EQ(secrets.st_mode & 0777, 0700u);

    const std::size_t apiRequests = api.requests().size(), tokenRequests = tokens.requests().size();
    ASSERT_EQ(run("status", folder / "after.txt"), 0) << readText(folder / "errors.txt");
    EXPECT_EQ(readText(folder / "after.txt"), "signed in as u1\n");
    EXPECT_EQ(api.requests().size(), apiRequests);
    EXPECT_EQ(tokens.requests().size(), tokenRequests);
    // Nothing secret reached the programs' output.
    const std::string errors = readText(folder / "errors.txt");
    for (const char* secret : {"access-1", "refresh-1", "the-code"}) EXPECT_EQ(errors.find(secret), std::string::npos);
    EXPECT_EQ(errors.find(configuration.signingKey), std::string::npos);
}

}  // namespace
}  // namespace mixlo::test
