// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "External/MediaLibrary/MediaLibrary/Store/PurchasedFile.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreErrors.h"
#include "External/MediaLibrary/MediaLibrary/Store/StorePurchase.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/store/StoreFixtures.h"
#include "tests/support/store/StoreServer.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class StorePurchaseTest : public ::testing::Test {
protected:
    TempFolder folder;
    test::StoreServer& server = test::StoreServer::forProgram();
    std::string music = folder / "Music";
    std::string data = folder / "Data";

    void SetUp() override {
        server.reset();
        fs::create_directories(music);
        fs::create_directories(data);
    }

    StorePurchase purchase(const std::string& country = "us", const std::string& extraEntries = {}) {
        auto configuration = StoreConfiguration::loadFile(server.writeConfiguration(folder.path(), extraEntries));
        EXPECT_TRUE(configuration);
        return StorePurchase(*configuration, country, {music, data});
    }

    std::pair<std::optional<StoreProduct>, Ref<Error>> lookup(StorePurchase& p, const std::string& id) {
        std::optional<std::pair<std::optional<StoreProduct>, Ref<Error>>> answer;
        p.lookup(id, [&](std::optional<StoreProduct> product, Ref<Error> error) { answer.emplace(product, error); });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return answer.has_value(); }, 30.0));
        return answer.value_or(std::make_pair(std::nullopt, Ref<Error>()));
    }

    std::pair<std::optional<StorePurchaseResult>, Ref<Error>> buy(StorePurchase& p, const std::string& id = "1001") {
        auto product = lookup(p, id).first;
        EXPECT_TRUE(product);
        if (!product) return {};
        std::optional<std::pair<std::optional<StorePurchaseResult>, Ref<Error>>> answer;
        p.buy(*product, [&](std::optional<StorePurchaseResult> r, Ref<Error> error) { answer.emplace(r, error); });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return answer.has_value(); }, 30.0));
        return answer.value_or(std::make_pair(std::nullopt, Ref<Error>()));
    }
};

TEST_F(StorePurchaseTest, ALookupAsksForTheDigitsIdWithTheTokensAndReadsTheServedTexts) {
    auto p = purchase();
    auto [product, error] = lookup(p, "1002");
    ASSERT_TRUE(product) << (error ? error->localizedDescription() : "");
    EXPECT_EQ(product->name, "Harbour Lights");
    EXPECT_EQ(product->artist, "Artist");
    EXPECT_EQ(product->price, "$1.99");
    auto requests = server.requestsTo("/us/lookup");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rawQuery, "id=1002&at=7xQ3vR&ct=MediaLibrary");

    // Not sold here: the page's code 5. An id that is not digits never reaches the store.
    for (const std::string id : {"9999", "1/../../x", "12a", ""}) {
        server.clearRequests();
        auto [none, notAvailable] = lookup(p, id);
        EXPECT_FALSE(none) << id;
        ASSERT_TRUE(notAvailable) << id;
        EXPECT_EQ(notAvailable->domain(), kStorePurchaseErrorDomain);
        EXPECT_EQ(notAvailable->code(), kStoreProductNotAvailable);
        EXPECT_EQ(server.requests().size(), id == "9999" ? 1u : 0u) << id;
    }
}

TEST_F(StorePurchaseTest, AGoodPurchaseKeepsTheSignedReceiptAndPutsTheFileInPurchasedWithoutReplacing) {
    auto p = purchase();
    auto [result, error] = buy(p);
    ASSERT_TRUE(result) << (error ? error->localizedDescription() + " " + error->failureReason() : "");
    EXPECT_EQ(result->filePath, music + "/Purchased/Artist - Copper Sky.mp4");
    EXPECT_EQ(readTextFile(result->filePath), server.downloadBytes());
    struct stat st {};
    ASSERT_EQ(::stat(result->filePath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(result->receiptPath, data + "/StoreReceipts/p-1.json");
    const auto receipt = nlohmann::json::parse(readTextFile(result->receiptPath));
    EXPECT_TRUE(receipt.contains("signature"));
    ASSERT_EQ(::stat(result->receiptPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((data + "/StoreReceipts").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    auto posts = server.requestsTo("/us/purchase");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(nlohmann::json::parse(posts[0].body),
              (nlohmann::json{{"id", "1001"}, {"at", "7xQ3vR"}, {"ct", "MediaLibrary"}}));

    // Bought again: a second file beside the first, the first untouched.
    auto [again, againError] = buy(p);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->filePath, music + "/Purchased/Artist - Copper Sky 2.mp4");
    EXPECT_EQ(filesIn(music + "/Purchased"),
              (std::vector<std::string>{"Artist - Copper Sky 2.mp4", "Artist - Copper Sky.mp4"}));
    EXPECT_EQ(filesIn(data + "/StoreReceipts"), (std::vector<std::string>{"p-1.json", "p-2.json"}));

    // A receipt the store hands out again overwrites nothing and keeps no second file.
    test::ReceiptTweak replay;
    replay.purchaseId = "p-1";
    server.setReceiptTweak(replay);
    const std::string firstReceipt = readTextFile(data + "/StoreReceipts/p-1.json");
    auto [replayed, replayError] = buy(p);
    EXPECT_FALSE(replayed);
    ASSERT_TRUE(replayError);
    EXPECT_EQ(replayError->code(), kStorePurchaseNotSaved);
    EXPECT_EQ(filesIn(music + "/Purchased").size(), 2u);
    EXPECT_EQ(readTextFile(data + "/StoreReceipts/p-1.json"), firstReceipt);
}

TEST_F(StorePurchaseTest, ARefusedReceiptOrDownloadOrAFailedRequestLeavesNothingBehind) {
    const std::string other = "https://localhost:" + server.base().substr(server.base().rfind(':') + 1);
    std::string tampered = test::StoreServer::sampleVideoBytes();
    tampered[100] ^= 1;
    std::string notVideo = test::StoreServer::sampleVideoBytes();
    notVideo.replace(4, 4, "moov");
    auto tweak = [](auto set) {
        test::ReceiptTweak t;
        set(t);
        return t;
    };
    struct Case {
        const char* name;
        test::ReceiptTweak tweak;
        std::optional<test::StoreReply> reply;  // for the prefix below
        std::string prefix;
        std::string download;  // the file served instead of the sample
        std::string domain;
        long code;
    };
    const std::vector<Case> cases = {
        {"forged signature",
         tweak([&](test::ReceiptTweak& t) { t.forgeSignature = true; }),
         {},
         "",
         "",
         kStorePurchaseErrorDomain,
         kStoreReceiptRefused},
        {"another product",
         tweak([&](test::ReceiptTweak& t) { t.product = "1002"; }),
         {},
         "",
         "",
         kStorePurchaseErrorDomain,
         kStoreReceiptRefused},
        {"another country",
         tweak([&](test::ReceiptTweak& t) { t.country = "de"; }),
         {},
         "",
         "",
         kStorePurchaseErrorDomain,
         kStoreReceiptRefused},
        {"path in the purchase id",
         tweak([&](test::ReceiptTweak& t) { t.purchaseId = "../../evil"; }),
         {},
         "",
         "",
         kStorePurchaseErrorDomain,
         kStoreReceiptRefused},
        {"over 512 MiB",
         tweak([&](test::ReceiptTweak& t) { t.length = 513ull << 20; }),
         {},
         "",
         "",
         kStorePurchaseErrorDomain,
         kStoreReceiptRefused},
        {"download on another host",
         tweak([&](test::ReceiptTweak& t) { t.download = other + "/download/x.mp4"; }),
         {},
         "",
         "",
         kStorePurchaseErrorDomain,
         kStoreReceiptRefused},
        {"download over http",
         tweak([&](test::ReceiptTweak& t) { t.download = "http" + server.base().substr(5) + "/download/x.mp4"; }),
         {},
         "",
         "",
         kStorePurchaseErrorDomain,
         kStoreReceiptRefused},
        {"longer than the receipt says",
         tweak([&](test::ReceiptTweak& t) { t.length = 1000; }),
         {},
         "",
         "",
         kHttpErrorDomain,
         kHttpBodyTooLarge},
        {"tampered download",
         {},
         test::StoreReply{200, tampered, "video/mp4"},
         "/download/",
         "",
         kStorePurchaseErrorDomain,
         kStoreDownloadRefused},
        {"not an MP4", {}, {}, "", notVideo, kStorePurchaseErrorDomain, kStoreDownloadRefused},
        {"purchase fails",
         {},
         test::StoreReply{500, "{}", "application/json"},
         "/us/purchase",
         "",
         kStoreErrorDomain,
         500},
        {"receipt not JSON",
         {},
         test::StoreReply{200, "<html>", "text/html"},
         "/us/purchase",
         "",
         kStorePurchaseErrorDomain,
         kStoreReceiptRefused},
        {"download missing", {}, test::StoreReply{404, "", ""}, "/download/", "", kStoreErrorDomain, 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reset();
        server.setReceiptTweak(c.tweak);
        if (c.reply) server.setReply(c.prefix, *c.reply);
        if (!c.download.empty()) server.setDownloadBytes(c.download);
        auto p = purchase();
        auto [result, error] = buy(p);
        EXPECT_FALSE(result);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), c.domain);
        EXPECT_EQ(error->code(), c.code);
        EXPECT_TRUE(filesIn(music + "/Purchased").empty());
        EXPECT_TRUE(filesIn(data + "/StoreReceipts").empty());
        EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"Data", "Music", "Store.json"}));
    }
}

TEST_F(StorePurchaseTest, NamesFromTheStoreStayPlainFileNamesInsidePurchased) {
    const std::string longName(150, '\0');
    std::string accents;
    for (int i = 0; i < 150; ++i) accents += "\xc3\xa9";  // é, two bytes
    struct Case {
        std::string artist, name, expected;
    };
    const std::vector<Case> cases = {
        {"../../..", "/etc/passwd", "_.._.. - _etc_passwd.mp4"},
        {"..hidden", "x", "hidden - x.mp4"},
        {"A\nB", std::string("C\0D", 3), "A_B - C_D.mp4"},
        {"\xff\xfe", "ok\x7f", "__ - ok_.mp4"},
        {"", "", " - .mp4"},
        {".", ".", " - ..mp4"},
    };
    for (const auto& c : cases) EXPECT_EQ(purchasedFileName(c.artist, c.name), c.expected) << c.artist;

    // Cut within 200 bytes, between code points.
    const std::string cut = purchasedFileName("A", accents);
    EXPECT_LE(cut.size(), 200u);
    EXPECT_EQ(cut.substr(cut.size() - 4), ".mp4");
    EXPECT_EQ((cut.size() - 4 - 4) % 2, 0u) << "a code point was split";

    // Through the real purchase: the escaping name lands inside Purchased.
    server.setProduct("1001", "../../..", "/../escape");
    auto p = purchase();
    auto [result, error] = buy(p);
    ASSERT_TRUE(result) << (error ? error->failureReason() : "");
    EXPECT_EQ(result->filePath, music + "/Purchased/_.._.. - _.._escape.mp4");
    EXPECT_EQ(filesIn(music), std::vector<std::string>{"Purchased"});
}

TEST_F(StorePurchaseTest, APurchasedFolderThatIsALinkIsRefused) {
    fs::create_directories(folder / "elsewhere");
    fs::create_symlink(folder / "elsewhere", music + "/Purchased");
    auto p = purchase();
    auto [result, error] = buy(p);
    EXPECT_FALSE(result);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), kStorePurchaseNotSaved);
    EXPECT_TRUE(filesIn(folder / "elsewhere").empty());
    EXPECT_TRUE(filesIn(data + "/StoreReceipts").empty());
}

TEST_F(StorePurchaseTest, TheFixtureVideoIsSavedAsServedAndItsTamperedCopyIsRefused) {
    const auto& fixtures = test::StoreFixtures::forProgram();
    fixtures.serveFrom(server);
    auto p = purchase();
    auto [result, error] = buy(p);
    ASSERT_TRUE(result) << (error ? error->localizedDescription() + " " + error->failureReason() : "");
    EXPECT_EQ(test::commandOutput("sha256sum < '" + result->filePath + "'").substr(0, 64),
              fixtures.sha256("video.mp4"));
    fs::remove(result->filePath);
    fs::remove(result->receiptPath);

    // The receipt names the real video; the download is its tampered copy.
    server.setReply("/download/", {200, fixtures.bytes("tampered.mp4"), "video/mp4"});
    auto [refused, refusal] = buy(p);
    EXPECT_FALSE(refused);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->code(), kStoreDownloadRefused);
    EXPECT_TRUE(filesIn(music + "/Purchased").empty());
    EXPECT_TRUE(filesIn(data + "/StoreReceipts").empty());
}

TEST_F(StorePurchaseTest, NoTokenSignatureOrCredentialIsLoggedInTheClear) {
    test::LogCapture captured;
    const std::string affiliate = "aff-Q7xK2m", campaign = "camp-Z9wR4t", signature = "sigV3pL8nD",
                      bearer = "Bearer tok-H5jT1c", code = "code-B2vN6q", state = "state-M4kS8f";
    // A signed download address, and a purchase whose download is refused (the client logs why).
    test::ReceiptTweak signedDownload;
    signedDownload.download = server.base() + "/download/p-1.mp4?expires=99&signature=" + signature;
    server.setReceiptTweak(signedDownload);
    auto p = purchase("us", "\"affiliateToken\": \"" + affiliate + "\", \"campaignToken\": \"" + campaign + "\"");
    auto [result, error] = buy(p);
    ASSERT_TRUE(result) << (error ? error->localizedDescription() : "");
    server.setReply("/download/", {200, "not the video", "video/mp4"});
    EXPECT_FALSE(buy(p).first);

    // A request carrying an Authorization header and a form with a code and a state.
    HttpClient client;
    HttpRequest request;
    request.method = "POST";
    request.url = server.base() + "/api/token";
    request.caFile = server.caFile();
    request.headers = {{"Authorization", bearer}, {"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = "grant_type=authorization_code&code=" + code + "&state=" + state;
    bool answered = false;
    client.send(request, [&](HttpResponse, Ref<Error>) { answered = true; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return answered; }, 30.0));

    const std::string path = folder / "store-requests.log";
    ASSERT_TRUE(server.writeLog(path));
    const std::string log = readTextFile(path);
    EXPECT_EQ(log, server.redactedLog());
    EXPECT_NE(log.find("id=1001"), std::string::npos) << log;
    EXPECT_NE(log.find("grant_type=authorization_code"), std::string::npos) << log;
    std::string clientLog;
    for (const auto& line : captured.lines) clientLog += line + "\n";
    for (const std::string& secret : {affiliate, campaign, signature, bearer, code, state}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
        EXPECT_NE(log.find(test::StoreServer::secretMark(secret)), std::string::npos) << secret << " in\n" << log;
        EXPECT_EQ(clientLog.find(secret), std::string::npos) << secret << " in\n" << clientLog;
    }
    EXPECT_NE(clientLog.find("download refused"), std::string::npos) << clientLog;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace mixlo
