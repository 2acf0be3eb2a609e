// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyUserTracksGroup.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "tests/External/MediaLibrary/MediaLibrary/Spotify/SpotifySourceFixture.h"

namespace mixlo::test {
namespace {

using json = nlohmann::json;

// Ten saved tracks s0…s9; saving and unsaving answer 200 unless told otherwise.
class UserTracksTest : public SpotifySourceTest {
protected:
    UserTracksTest() {
        std::vector<json> saved;
        for (int i = 0; i < 10; ++i)
            saved.push_back({{"added_at", "2026-01-0" + std::to_string(i % 9 + 1) + "T10:00:00Z"},
                             {"track", track("s" + std::to_string(i))}});
        serve("/v1/me/tracks", saved);
        api.route("PUT", "/v1/me/tracks", [this](const RecordedRequest&) { return CannedReply(status, ""); });
        api.route("DELETE", "/v1/me/tracks", [this](const RecordedRequest&) { return CannedReply(status, ""); });
    }
    Ref<QUCMediaObject> object(const std::string& id) {
        return QUCSpotifyMediaObject::withSpotifyTrack(QOCSpotifyTrack::fromJSON(track(id)), source.get());
    }
    std::vector<std::string> shown() { return names(group().QUCMediaGroup::mediaObjects()); }
    QUCSpotifyUserTracksGroup& group() { return *source->userTracksGroup(); }

    std::atomic<int> status{200};
};

TEST_F(UserTracksTest, SavingAndUnsavingChangeTheLoadedGroupOnceTheServiceConfirmed) {
    ASSERT_FALSE(wait(group().loadMediaObjects())->error);
    ASSERT_EQ(shown().size(), 10u);
    auto first =
        Ref<QUCSpotifyMediaObject>(dynamic_cast<QUCSpotifyMediaObject*>(group().mediaObjects()->front().get()));
    EXPECT_EQ(first->trackNumber().int64Value(), 1);
    EXPECT_FALSE(first->addedDate().isNil());

    ASSERT_FALSE(wait(group().addMediaObjectsToUserTracks({object("n1"), object("n2")}))->error);
    auto now = shown();
    ASSERT_EQ(now.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(now.begin(), now.begin() + 4),
              (std::vector<std::string>{"n1", "n2", "s0", "s1"}));
    EXPECT_EQ(api.requests().back().query.find("ids")->second, "n1,n2");
    // Saving what is there already shows it once.
    ASSERT_FALSE(wait(group().addMediaObjectToUserTracks(object("s3")))->error);
    EXPECT_EQ(shown().size(), 12u);

    ASSERT_FALSE(wait(group().removeMediaObjectFromUserTracks(object("s0")))->error);
    EXPECT_EQ(api.requests().back().method, "DELETE");
    EXPECT_EQ(api.requests().back().query.find("ids")->second, "s0");
    now = shown();
    EXPECT_EQ(now.size(), 11u);
    EXPECT_EQ(std::count(now.begin(), now.end(), "s0"), 0);

    // Refused by the service: unchanged, and no longer loading.
    status = 500;
    auto running = watch(group().addMediaObjectToUserTracks(object("n3")));
    EXPECT_TRUE(group().isLoading());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return running->done; }, 60));
    EXPECT_TRUE(running->error);
    EXPECT_FALSE(group().isLoading());
    EXPECT_EQ(shown().size(), 11u);
}

TEST_F(UserTracksTest, InvalidInputIsRefusedWithoutARequestOrATask) {
    const Ref<QUCMediaObject> none;
    const struct {
        const char* name;
        Promise<Nothing> promise;
        long code;
    } cases[] = {
        {"nil", group().addMediaObjectToUserTracks(none), QOCSpotifyErrorInvalidTrack},
        {"a plain media object", group().addMediaObjectsToUserTracks({make<QUCMediaObject>()}),
         QOCSpotifyErrorInvalidTrack},
        {"unsave nil", group().removeMediaObjectFromUserTracks(none), QOCSpotifyErrorInvalidTrack},
    };
    EXPECT_FALSE(group().isLoading());
    for (const auto& c : cases) {
        auto s = wait(c.promise);
        ASSERT_TRUE(s->error) << c.name;
        EXPECT_EQ(s->error->code(), c.code) << c.name;
        EXPECT_EQ(s->error->localizedDescription(), "Invalid track") << c.name;
    }
    EXPECT_EQ(api.requests().size(), 0u);
    // An empty list passes the check and is refused by the user object.
    auto s = wait(group().addMediaObjectsToUserTracks({}));
    ASSERT_TRUE(s->error);
    EXPECT_EQ(s->error->code(), QOCSpotifyErrorInvalidTrackList);
    EXPECT_EQ(api.requests().size(), 0u);
}

TEST_F(UserTracksTest, SavingIntoAGroupNeverLoadedLoadsIt) {
    ASSERT_FALSE(wait(group().addMediaObjectToUserTracks(object("n1")))->error);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return group().isLoaded() && !group().isLoading(); }, 60));
    EXPECT_EQ(shown().size(), 10u);  // what the service lists (this fixture's service does not add it)
    EXPECT_EQ(api.count("GET", "/v1/me/tracks"), 1u);
}

}  // namespace
}  // namespace mixlo::test
