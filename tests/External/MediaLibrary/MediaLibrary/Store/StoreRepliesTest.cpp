// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "External/MediaLibrary/MediaLibrary/Store/StoreErrors.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreReplies.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
namespace {

const char* kEntry = R"({
  "id": {"label": "https://store.test/us/music-video/v/id1001", "attributes": {"im:id": "1001"}},
  "im:name": {"label": "Copper Sky"}, "im:artist": {"label": "Artist"},
  "category": {"attributes": {"label": "Pop"}},
  "im:contentType": {"attributes": {"label": "Music Video"}},
  "im:image": [{"label": "a55", "attributes": {"height": "55"}}, {"label": "a60", "attributes": {"height": 60}},
               {"label": "a170", "attributes": {"height": "170"}}, {"label": "a100", "attributes": {"height": 100}}],
  "link": [{"attributes": {"rel": "alternate", "href": "https://store.test/v"}},
           {"attributes": {"im:assetType": "preview", "href": "first"}},
           {"attributes": {"im:assetType": "preview", "href": "second"}}]})";

StoreReply chart(const std::string& entries, const std::string& type = "application/json") {
    return readStoreReply(StoreReplyKind::TopItems, type, R"({"feed": {"entry": )" + entries + "}}", "chart");
}

TEST(StoreRepliesTest, AChartEntryBecomesAnItemAtItsPositionWithThe170ImageAndTheLastPreview) {
    auto reply = chart(std::string("[") + kEntry + "," + kEntry + "," + kEntry + "]");
    ASSERT_FALSE(reply.error);
    ASSERT_EQ(reply.items.size(), 3u);
    const auto& item = *reply.items[0];
    EXPECT_EQ(item.identifier, "1001");
    EXPECT_EQ(item.name, "Copper Sky");
    EXPECT_EQ(item.artist, "Artist");
    EXPECT_EQ(item.genre, "Pop");
    EXPECT_EQ(item.contentType, "Music Video");
    EXPECT_EQ(item.storeURL, "itms://store.test/us/music-video/v/id1001");
    EXPECT_EQ(item.imageURL, "a170");
    EXPECT_EQ(item.sampleURL, "second");
    EXPECT_EQ(reply.items[0]->position, 1u);
    EXPECT_EQ(reply.items[2]->position, 3u);
}

TEST(StoreRepliesTest, ASingleLinkObjectGivesNoPreviewAndOddImagesGiveNoArtwork) {
    auto reply = chart(R"([{"im:name": {"label": "A"}, "link": {"attributes": {"im:assetType": "preview", "href": "x"}},
                          "im:image": [{"label": "a", "attributes": {"height": "55px"}}]}])");
    ASSERT_FALSE(reply.error);
    ASSERT_EQ(reply.items.size(), 1u);
    EXPECT_FALSE(reply.items[0]->sampleURL);
    EXPECT_FALSE(reply.items[0]->imageURL);
    EXPECT_FALSE(reply.items[0]->storeURL);
}

TEST(StoreRepliesTest, SearchResultsKeepTheirNumberAsIdentifierAndHaveNoPosition) {
    auto reply = readStoreReply(StoreReplyKind::Search, "text/javascript; charset=utf-8",
                                R"({"results": [{"trackId": 987654321012, "trackName": "Copper Sky", "artistName": "A",
                                   "artworkUrl100": "art", "previewUrl": "p", "trackViewUrl": "http://s/v"}]})",
                                "search");
    ASSERT_FALSE(reply.error);
    ASSERT_EQ(reply.items.size(), 1u);
    EXPECT_EQ(reply.items[0]->identifier, "987654321012");
    EXPECT_EQ(reply.items[0]->position, 0u);
    EXPECT_EQ(reply.items[0]->storeURL, "itms://s/v");
    EXPECT_EQ(reply.items[0]->imageURL, "art");
    EXPECT_EQ(reply.items[0]->sampleURL, "p");
}

struct Case {
    const char* name;
    StoreReplyKind kind;
    std::string contentType;
    std::string body;
    long code;  // 0: success
    const char* text;
};

TEST(StoreRepliesTest, AnswersOfTheWrongKindOrFormFailWithTheStoresErrors) {
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const std::string huge = R"({"feed": {"entry": [)" + std::string(4 << 20, ' ') + "]}}";
    const Case cases[] = {
        {"json with charset", StoreReplyKind::TopItems, "application/json; charset=utf-8", "{}", 0, nullptr},
        {"javascript", StoreReplyKind::TopItems, "text/javascript", "{}", 0, nullptr},
        {"html", StoreReplyKind::TopItems, "text/html", "{}", kStoreUnavailable, kStoreUnavailableText},
        {"no content type", StoreReplyKind::TopItems, "", "{}", kStoreUnavailable, kStoreUnavailableText},
        {"upper-case JSON", StoreReplyKind::TopItems, "application/JSON", "{}", kStoreUnavailable,
         kStoreUnavailableText},
        {"not JSON", StoreReplyKind::TopItems, "application/json", "<html>", kStoreInvalidResponse,
         kStoreInvalidResponseText},
        {"invalid UTF-8", StoreReplyKind::TopItems, "application/json", "{\"feed\": \"\xff\xfe\"}",
         kStoreInvalidResponse, kStoreInvalidResponseText},
        {"a NUL byte", StoreReplyKind::TopItems, "application/json", std::string("{\"a\": \"b\0c\"}", 12),
         kStoreInvalidResponse, kStoreInvalidResponseText},
        {"nested too deep", StoreReplyKind::TopItems, "application/json", deep, kStoreInvalidResponse,
         kStoreInvalidResponseText},
        {"a string entry", StoreReplyKind::TopItems, "application/json", R"({"feed": {"entry": ["x"]}})",
         kStoreInvalidResponse, kStoreUnexpectedFormatText},
        {"an entry object", StoreReplyKind::TopItems, "application/json", R"({"feed": {"entry": {"id": {}}}})",
         kStoreInvalidResponse, kStoreUnexpectedFormatText},
        {"a store URL without a scheme", StoreReplyKind::TopItems, "application/json",
         R"({"feed": {"entry": [{"id": {"label": "store.test/v"}}]}})", kStoreInvalidResponse,
         kStoreUnexpectedFormatText},
        {"a number for a name", StoreReplyKind::TopItems, "application/json",
         R"({"feed": {"entry": [{"im:name": {"label": 5}}]}})", kStoreInvalidResponse, kStoreUnexpectedFormatText},
        {"no feed.entry", StoreReplyKind::TopItems, "application/json", R"({"feed": {}})", 0, nullptr},
        {"a huge empty chart", StoreReplyKind::TopItems, "application/json", huge, 0, nullptr},
        {"an array answer", StoreReplyKind::TopItems, "application/json", "[]", kStoreInvalidResponse,
         kStoreUnexpectedFormatText},
        {"no results", StoreReplyKind::Search, "application/json", R"({"resultCount": 0})", kStoreInvalidResponse,
         kStoreMissingResultsText},
        {"results not a list", StoreReplyKind::Search, "application/json", R"({"results": {}})", kStoreInvalidResponse,
         kStoreUnexpectedFormatText},
        {"a result id of another kind", StoreReplyKind::Search, "application/json",
         R"({"results": [{"trackId": [1]}]})", kStoreInvalidResponse, kStoreUnexpectedFormatText},
    };
    test::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto reply = readStoreReply(c.kind, c.contentType, c.body, "op");
        if (c.code == 0) {
            EXPECT_FALSE(reply.error);
            EXPECT_TRUE(reply.items.empty());
            continue;
        }
        ASSERT_TRUE(reply.error);
        EXPECT_EQ(reply.error->domain(), kStoreErrorDomain);
        EXPECT_EQ(reply.error->code(), c.code);
        EXPECT_EQ(reply.error->localizedDescription(), c.text);
        EXPECT_TRUE(reply.items.empty());
    }
}

TEST(StoreRepliesTest, TheLogOfAnInvalidElementHoldsAtMostAKibibyteOfTheAnswer) {
    test::LogCapture log;
    const std::string secret(100000, 'z');
    auto reply = chart(R"([{"im:name": {"label": ")" + secret + R"("}}, 7])");
    ASSERT_TRUE(reply.error);
    ASSERT_EQ(log.count("Invalid response element"), 1u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_LT(log.lines[0].size(), 1200u);
}

}  // namespace
}  // namespace mixlo
