// SPDX-License-Identifier: GPL-3.0-or-later
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>

#include "Classes/Tracks/History/HistorySetsFolder.h"
#include "Classes/Tracks/History/HistorySpotifyPlaylistExport.h"
#include "Classes/Tracks/History/HistorySpotifyPlaylistShare.h"
#include "Classes/Tracks/History/QOHistorySavedSession.h"
#include "Classes/Tracks/History/QOHistorySpotifyExport.h"
#include "Classes/Tracks/QOTrack.h"
#include "Classes/Tracks/TrackKeys.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/StringTable.h"
#include "tests/External/MediaLibrary/MediaLibrary/WebAPI/WebApiFixture.h"
#include "tests/support/TestHome.h"

namespace mixlo::test {
namespace {

using json = nlohmann::json;

// The signed-in user's playlists on the web API, kept by the test's server.
class SetExportTest : public WebApiTest {
protected:
    SetExportTest() {
        manager = makeManager();
        manager->setSession(sessionWith(3600));
        api.route("GET", "/v1/tracks", [](const RecordedRequest& r) {
            json tracks = json::array();
            for (const std::string& id : splitAtCommas(r.query.find("ids")->second))
                tracks.push_back({{"type", "track"}, {"id", id}, {"uri", "spotify:track:" + id}, {"name", id}});
            return CannedReply(200, json{{"tracks", tracks}}.dump());
        });
        api.route("GET", "/v1/users/u1/playlists", [this](const RecordedRequest&) {
            ++playlistListings;
            while (holdPlaylists) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::lock_guard lock(mutex);
            json items = json::array();
            for (const auto& [id, list] : playlists) items.push_back(playlistJSON(id, list.name));
            return CannedReply(200,
                               json{{"items", items}, {"offset", 0}, {"limit", 50}, {"total", items.size()}}.dump());
        });
        api.route("POST", "/v1/users/u1/playlists", [this](const RecordedRequest& r) {
            std::lock_guard lock(mutex);
            const std::string id = "p" + std::to_string(playlists.size() + 1 + removed);
            playlists[id].name = json::parse(r.body).at("name");
            return CannedReply(201, playlistJSON(id, playlists[id].name).dump());
        });
        for (const char* id : {"p1", "p2", "p3", "p4", "p5"})
            api.route("POST", std::string("/v1/users/u1/playlists/") + id + "/tracks",
                      [this, id](const RecordedRequest& r) {
                          std::lock_guard lock(mutex);
                          if (!playlists.count(id)) return CannedReply(404, "{}");
                          const json body = json::parse(r.body);
                          for (const auto& uri : body.at("uris")) playlists[id].uris.push_back(uri);
                          return CannedReply(201, R"({"snapshot_id":"s"})");
                      });
    }

    static json playlistJSON(const std::string& id, const std::string& name) {
        return {{"type", "playlist"},
                {"id", id},
                {"uri", "spotify:user:u1:playlist:" + id},
                {"name", name},
                {"owner", {{"type", "user"}, {"id", "u1"}, {"uri", "spotify:user:u1"}}}};
    }

    // Stores the set "Friday" with the streamed tracks t0…t(count-1), a video
    // of the library after the first, keeping its attributes.
    Ref<QOHistorySavedSession> setWithTracks(int count) {
        HistorySetsFolder::createFolder();
        const std::string path = *HistorySetsFolder::pathForName("Friday");
        Value stored = PropertyList::readFile(path);
        Dictionary file = stored.kind() == Value::Kind::Dictionary ? stored.dictionaryValue() : Dictionary();
        Array entries;
        for (int i = 0; i < count; ++i) {
            entries.push_back(Value(Dictionary{{kTrackPersistentIDKey, Value("spotify:track:t" + std::to_string(i))},
                                               {kTrackNameKey, Value("t" + std::to_string(i))}}));
            if (i == 0) entries.push_back(Value(Dictionary{{kTrackPersistentIDKey, Value("videos:clip")}}));
        }
        file.set("tracks", Value(entries));
        EXPECT_TRUE(PropertyList::writeFile(Value(file), path, PropertyList::Format::XML));
        return QOHistorySavedSession::initWithName("Friday");
    }

    // Saves the set and waits for the callback.
    Ref<QOCSpotifyPlaylist> save(const Ref<QOHistorySavedSession>& set, Ref<Error>* error = nullptr) {
        bool done = false;
        Ref<QOCSpotifyPlaylist> saved;
        HistorySpotifyPlaylistExport::saveSessionAsSpotifyPlaylist(set, *manager,
                                                                   [&](Ref<QOCSpotifyPlaylist> playlist, Ref<Error> e) {
                                                                       saved = playlist;
                                                                       if (error) *error = e;
                                                                       done = true;
                                                                   });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return done; }, 60));
        return saved;
    }

    std::vector<std::string> uris(const std::string& id) {
        std::lock_guard lock(mutex);
        std::vector<std::string> out;
        for (const auto& uri : playlists[id].uris) out.push_back(uri.substr(std::string("spotify:track:").size()));
        return out;
    }

    struct Playlist {
        std::string name;
        std::vector<std::string> uris;
    };
    TestHome home;
    std::mutex mutex;
    std::map<std::string, Playlist> playlists{{"p1", {"Friday", {}}}, {"p2", {"Friday 2", {}}}};
    int removed = 0;
    std::atomic<bool> holdPlaylists{false};
    std::atomic<int> playlistListings{0};
};

// A running set that grows while the test holds an export.
class GrowingSet : public Object, public QOHistorySession {
    MIXLO_OBJECT(GrowingSet)
public:
    std::vector<Ref<QOTrack>> tracks;
    Dictionary attributes;
    std::string name() const override { return "Friday"; }
    void setName(const std::string&) override {}
    std::string fileName() const override { return "Friday"; }
    std::vector<Ref<QOTrack>> sessionTracks() override { return tracks; }
    std::optional<Date> startDate() const override { return std::nullopt; }
    std::optional<Date> endDate() const override { return std::nullopt; }
    Value attributeForKey(std::string_view key) override { return attributes.get(key); }
    void setAttribute(const Value& value, std::string_view key) override {
        if (value.isNilOrNull())
            attributes.remove(key);
        else
            attributes.set(key, value);
    }
    bool validateName(const std::string&) const override { return true; }
};
MIXLO_DEFINE_CLASS(GrowingSet, Object) {}

struct Saved {
    bool done = false;
    Ref<QOCSpotifyPlaylist> playlist;
    Ref<Error> error;
};

std::shared_ptr<Saved> startSave(const Ref<Object>& set, QOCSpotifySessionManager& manager) {
    auto saved = std::make_shared<Saved>();
    HistorySpotifyPlaylistExport::saveSessionAsSpotifyPlaylist(set, manager,
                                                               [saved](Ref<QOCSpotifyPlaylist> playlist, Ref<Error> e) {
                                                                   saved->playlist = playlist;
                                                                   saved->error = e;
                                                                   saved->done = true;
                                                               });
    return saved;
}

std::vector<std::string> named(int from, int to) {
    std::vector<std::string> ids;
    for (int i = from; i < to; ++i) ids.push_back("t" + std::to_string(i));
    return ids;
}

TEST_F(SetExportTest, ASetIsSavedOnceAndLaterSavesAppendOnlyWhatCameAfter) {
    // First save: a new playlist under the first free name, the video left out.
    Ref<QOHistorySavedSession> set = setWithTracks(12);
    Ref<QOCSpotifyPlaylist> playlist = save(set);
    ASSERT_TRUE(playlist);
    EXPECT_EQ(playlist->name(), "Friday 3");
    EXPECT_EQ(uris("p3"), named(0, 12));
    set = QOHistorySavedSession::initWithName("Friday");
    EXPECT_EQ(set->attributeForKey(kHistorySpotifyURLKey).stringValue(), "spotify:user:u1:playlist:p3");
    EXPECT_EQ(set->attributeForKey(kHistorySpotifyLastTrackIndexKey).int64Value(), 12);  // 13 entries

    // Three more: appended to the same playlist.
    set = setWithTracks(15);
    ASSERT_TRUE(save(set));
    EXPECT_EQ(uris("p3"), named(0, 15));
    set = QOHistorySavedSession::initWithName("Friday");
    EXPECT_EQ(set->attributeForKey(kHistorySpotifyLastTrackIndexKey).int64Value(), 15);

    // The playlist was removed meanwhile: a new one gets only the later tracks.
    {
        std::lock_guard lock(mutex);
        playlists.erase("p3");
        ++removed;
    }
    set = setWithTracks(17);
    playlist = save(set);
    ASSERT_TRUE(playlist);
    EXPECT_EQ(playlist->name(), "Friday 3");
    EXPECT_EQ(uris("p4"), named(15, 17));
    set = QOHistorySavedSession::initWithName("Friday");
    EXPECT_EQ(set->attributeForKey(kHistorySpotifyURLKey).stringValue(), "spotify:user:u1:playlist:p4");

    // Forgetting it starts over with every streamed track.
    HistorySpotifyPlaylistExport::clearSavedSpotifyInfoForSession(*set);
    ASSERT_TRUE(save(set));
    EXPECT_EQ(uris("p5"), named(0, 17));
}

TEST_F(SetExportTest, ASetWithoutStreamedTracksFailsAndStoresNothing) {
    Ref<QOHistorySavedSession> set = setWithTracks(0);
    Ref<Error> error;
    EXPECT_FALSE(save(set, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedDescription(), localizedString("HistorySpotifyExportNoTracks"));
    EXPECT_TRUE(set->attributeForKey(kHistorySpotifyURLKey).isNilOrNull());
    EXPECT_EQ(api.count("POST", "/v1/users/u1/playlists"), 0u);
}

// The service answers the new playlist without its owner: the export fails
// with what went wrong, not with a complaint about a track's address.
TEST_F(SetExportTest, ANewPlaylistWithoutOwnerFailsAsAnUnexpectedReply) {
    api.route("POST", "/v1/users/u1/playlists", [](const RecordedRequest&) {
        json reply = playlistJSON("p3", "Friday 3");
        reply.erase("owner");
        reply["uri"] = "spotify:playlist:p3";
        return CannedReply(201, reply.dump());
    });
    Ref<QOHistorySavedSession> set = setWithTracks(2);
    Ref<Error> error;
    save(set, &error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), QOCSpotifyErrorDomain);
    EXPECT_EQ(error->code(), QOCSpotifyErrorUnexpectedResponse);
    EXPECT_TRUE(set->attributeForKey(kHistorySpotifyURLKey).isNilOrNull());
}

TEST_F(SetExportTest, OnlyTheTracksCountedWhenAskedAreWrittenAndAnExportWithoutSessionFails) {
    const std::vector<Ref<QOTrack>> all = setWithTracks(4)->sessionTracks();  // t0, a video, t1 … t3
    auto first = make<GrowingSet>(), second = make<GrowingSet>();
    first->tracks = {all[0]};
    second->tracks = {all[0], all[1], all[2]};

    // The first export holds the queue at its playlists listing; the second waits behind it.
    holdPlaylists = true;
    auto a = startSave(first, *manager);
    // Nothing reaches the main loop while the listing is held: the loop turns until the server has it.
    for (int i = 0; i < 6000 && playlistListings == 0; ++i) RunLoop::main().runUntil([] { return false; }, 0.01);
    ASSERT_GT(playlistListings, 0);
    auto b = startSave(second, *manager);
    EXPECT_TRUE(HistorySpotifyPlaylistExport::isExportingSession(*second));
    second->tracks.push_back(all[3]);  // played after the user asked
    second->tracks.push_back(all[4]);
    holdPlaylists = false;
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return a->done && b->done; }, 60));
    EXPECT_FALSE(HistorySpotifyPlaylistExport::isExportingSession(*second));
    ASSERT_TRUE(b->playlist) << (b->error ? b->error->description() : "");
    EXPECT_EQ(b->playlist->name(), "Friday 4");
    EXPECT_EQ(uris("p4"), named(0, 2));
    EXPECT_EQ(second->attributes.get(kHistorySpotifyLastTrackIndexKey).int64Value(), 2);

    // The next save writes only what came after.
    b = startSave(second, *manager);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return b->done; }, 60));
    EXPECT_EQ(uris("p4"), named(0, 4));
    EXPECT_EQ(second->attributes.get(kHistorySpotifyLastTrackIndexKey).int64Value(), 4);

    // Signed out meanwhile: an error, never a silent success, and the set keeps its place.
    second->tracks.push_back(all[0]);
    const Dictionary before = second->attributes;
    manager->clearSession();
    b = startSave(second, *manager);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return b->done; }, 60));
    ASSERT_TRUE(b->error);
    EXPECT_FALSE(b->playlist);
    EXPECT_EQ(second->attributes, before);
}

// The deck's history panel reaches the export through QOHistorySpotifyExport:
// against the service's loopback servers a set becomes a new playlist whose
// public link and name the panel gets, and forgetting it makes the next
// export a new playlist again.
TEST_F(SetExportTest, ThePanelsExportWritesANewPlaylistAndAnswersItsLink) {
    auto backend = make<QOHistorySpotifyExport>(*manager);
    Ref<QOHistorySavedSession> set = setWithTracks(3);
    EXPECT_TRUE(backend->canSaveSessionsAsPlaylist());
    EXPECT_FALSE(backend->hasSavedPlaylist(*set));
    auto exportSet = [&] {
        std::optional<std::tuple<std::string, std::string, Ref<Error>>> answer;
        backend->saveSessionAsPlaylist(set, [&](const std::string& link, const std::string& name, Ref<Error> error) {
            answer.emplace(link, name, error);
        });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return answer.has_value(); }, 60));
        return answer.value_or(std::tuple<std::string, std::string, Ref<Error>>{});
    };
    auto [link, name, error] = exportSet();
    EXPECT_FALSE(error);
    EXPECT_EQ(name, "Friday 3");
    EXPECT_EQ(link, "https://open.example/user/u1/playlist/p3");
    EXPECT_EQ(uris("p3"), named(0, 3));
    EXPECT_TRUE(backend->hasSavedPlaylist(*set));

    backend->clearSavedPlaylistInfo(*set);
    EXPECT_FALSE(backend->hasSavedPlaylist(*set));
    std::tie(link, name, error) = exportSet();
    EXPECT_EQ(name, "Friday 4");
    EXPECT_EQ(link, "https://open.example/user/u1/playlist/p4");
    EXPECT_EQ(uris("p4"), named(0, 3));
    EXPECT_EQ(api.count("POST", "/v1/users/u1/playlists"), 2u);
}

TEST(HistorySpotifyPlaylistName, IsTrimmedNamedWhenBlankAndCutTo255Units) {
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
    const struct {
        std::string name, expected;
    } cases[] = {
        {"  Friday \n", "Friday"},
        {" \t\n ", localizedString("Unnamed Playlist")},
        {std::string(300, 'a'), std::string(255, 'a')},
        {std::string(254, 'a') + emoji, std::string(254, 'a')},  // never half a character
        {std::string(253, 'a') + emoji, std::string(253, 'a') + emoji},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HistorySpotifyPlaylistExport::playlistNameForSessionName(c.name), c.expected) << c.name.size();
}

TEST(HistorySpotifyPlaylistShare, AddressesBecomeOneSegmentPerPartAndNamesStayText) {
    const std::string player = "https://open.example/";
    const struct {
        const char* uri;
        const char* link;  // null: no link, nothing to share
    } links[] = {
        {"spotify:playlist:p1", "https://open.example/playlist/p1"},
        {"spotify:user:a b/c:playlist:p1", "https://open.example/user/a%20b%2Fc/playlist/p1"},
        {"spotify:p1", nullptr},
    };
    for (const auto& c : links) {
        auto items = HistorySpotifyPlaylistShareItems::forSpotifyURL(Url{c.uri}, std::string("Friday"), player);
        ASSERT_EQ(items.has_value(), c.link != nullptr) << c.uri;
        if (items) {
            EXPECT_EQ(items->link.string, c.link) << c.uri;
        }
    }
    EXPECT_FALSE(HistorySpotifyPlaylistShareItems::forSpotifyURL(Url{"spotify:playlist:p1"}, std::nullopt, ""));

    auto items = HistorySpotifyPlaylistShareItems::forSpotifyURL(Url{"spotify:playlist:p1"}, std::nullopt, player);
    ASSERT_TRUE(items);
    const std::string unknown = localizedString("Unknown");
    EXPECT_EQ(items->subject, localizedString("spotifySharePlaylistSubject"));
    EXPECT_EQ(items->texts.size(), 4u);
    EXPECT_NE(items->texts.at(HistorySpotifyPlaylistShareItems::kTwitter).find(unknown), std::string::npos);
    EXPECT_NE(items->texts.at(HistorySpotifyPlaylistShareItems::kMessage).find("iPhone"), std::string::npos);
    EXPECT_EQ(items->analyticsParameters.get("Playlist Title").stringValue(), unknown);
    EXPECT_EQ(items->analyticsParameters.get("Kind").stringValue(), "Playlist");

    // The mail is HTML: a name holding markup is shown as text.
    auto mail = HistorySpotifyPlaylistShareItems::forSpotifyURL(Url{"spotify:playlist:p1"},
                                                                std::string("<b>\"Fri\" & Sat</b>"), player)
                    ->texts.at(HistorySpotifyPlaylistShareItems::kMail);
    EXPECT_TRUE(mail.starts_with("<html><body>"));
    EXPECT_NE(mail.find("&lt;b&gt;&quot;Fri&quot; &amp; Sat&lt;/b&gt;"), std::string::npos) << mail;
    EXPECT_EQ(mail.find("<b>"), std::string::npos) << mail;
    EXPECT_NE(mail.find("https://open.example/playlist/p1"), std::string::npos);
}

}  // namespace
}  // namespace mixlo::test
