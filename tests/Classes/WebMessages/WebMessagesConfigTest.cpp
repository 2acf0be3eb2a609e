// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration file: what turns the features on, and every way it is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "Classes/WebMessages/WebMessagesConfig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

std::string write(const TempFolder& folder, const std::string& name, const std::string& text, mode_t mode = 0600) {
    const std::string path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
    return path;
}

const char* kGood = R"({"notificationService": "https://127.0.0.1:8443/", "panelRecord": "_panel.mixlo.test",
 "panelHosts": ["127.0.0.1:8443", "Panel.Example"], "caFile": "/tmp/ca.pem", "dnsServer": "127.0.0.1:5353"})";

TEST(WebMessagesConfigTest, ReadsAGoodFile) {
    TempFolder folder;
    Ref<Error> error;
    const auto config = WebMessagesConfig::readFile(write(folder, "WebMessages.json", kGood), &error);
    ASSERT_TRUE(config) << error->description();
    EXPECT_EQ(config->notificationService, "https://127.0.0.1:8443");
    EXPECT_EQ(config->panelRecord, "_panel.mixlo.test");
    EXPECT_EQ(config->panelHosts, (std::vector<std::string>{"127.0.0.1:8443", "panel.example"}));
    EXPECT_EQ(config->caFile, "/tmp/ca.pem");
    EXPECT_EQ(config->dnsServer, "127.0.0.1:5353");
}

TEST(WebMessagesConfigTest, RefusesHostileFilesWithAnError) {
    TempFolder folder;
    using E = WebMessagesConfigError;
    struct Case {
        const char* what;
        std::string path;
        E code;
    } cases[] = {
        {"missing", folder / "none.json", E::Missing},
        {"group-writable", write(folder, "g.json", kGood, 0620), E::Unsafe},
        {"other-writable", write(folder, "o.json", kGood, 0602), E::Unsafe},
        {"a folder", folder.path(), E::Unsafe},
        {"17 KiB",
         write(folder, "big.json", R"({"panelRecord": "a.test", "caFile": "/)" + std::string(17 * 1024, 'a') + "\"}"),
         E::TooLarge},
        {"not JSON", write(folder, "bad.json", "{\"panelRecord\": "), E::Malformed},
        {"an array", write(folder, "array.json", "[]"), E::Malformed},
        {"a number for a name", write(folder, "type.json", R"({"panelRecord": 5})"), E::Malformed},
        {"an http base", write(folder, "http.json", R"({"notificationService": "http://127.0.0.1"})"), E::Malformed},
        {"user info", write(folder, "user.json", R"({"notificationService": "https://a@b.test"})"), E::Malformed},
        {"a base with a query", write(folder, "q.json", R"({"notificationService": "https://b.test/?x=1"})"),
         E::Malformed},
        {"a host list of numbers", write(folder, "hosts.json", R"({"panelHosts": [1]})"), E::Malformed},
        {"a host with a path", write(folder, "hostpath.json", R"({"panelHosts": ["a.test/x"]})"), E::Malformed},
        {"a name server by name", write(folder, "dns.json", R"({"dnsServer": "localhost:53"})"), E::Malformed},
        {"a relative CA file", write(folder, "ca.json", R"({"caFile": "ca.pem"})"), E::Malformed},
        {"an unknown key", write(folder, "key.json", R"({"panelRecrod": "a.test"})"), E::Malformed},
        {"a NUL byte", write(folder, "nul.json", std::string("{\"panelRecord\": \"a\0b\"}", 22)), E::Malformed},
        {"deep nesting", write(folder, "deep.json", std::string(200, '[') + std::string(200, ']')), E::Malformed},
    };
    for (const Case& c : cases) {
        Ref<Error> error;
        EXPECT_FALSE(WebMessagesConfig::readFile(c.path, &error)) << c.what;
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->domain(), kWebMessagesConfigErrorDomain);
        EXPECT_EQ(error->code(), static_cast<std::int64_t>(c.code)) << c.what << ": " << error->description();
    }
    const std::string fifo = folder / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Ref<Error> error;
    EXPECT_FALSE(WebMessagesConfig::readFile(fifo, &error));  // returns at once, no writer needed
}

TEST(WebMessagesConfigTest, TheSharedConfigurationWarnsOnceForARefusedFileAndNeverForNone) {
    TempFolder folder;
    test::LogCapture log;
    ::setenv("MIXLO_WEB_MESSAGES_CONFIG", (folder / "absent.json").c_str(), 1);
    WebMessagesConfig::reloadShared();
    EXPECT_FALSE(WebMessagesConfig::shared());
    EXPECT_EQ(log.count("Warning"), 0u);
    ::setenv("MIXLO_WEB_MESSAGES_CONFIG", write(folder, "g.json", kGood, 0664).c_str(), 1);
    WebMessagesConfig::reloadShared();
    EXPECT_FALSE(WebMessagesConfig::shared());
    EXPECT_FALSE(WebMessagesConfig::shared());
    EXPECT_EQ(log.count("Warning: web messages and panels are off"), 1u);
    ::unsetenv("MIXLO_WEB_MESSAGES_CONFIG");
    WebMessagesConfig::reloadShared();
}

}  // namespace
}  // namespace mixlo
