// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Classes/Tracks/History/HistorySetsFolder.h"
#include "Classes/Tracks/History/QOHistorySavedSession.h"
#include "Classes/Tracks/QOTrack.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "Classes/Tracks/TrackKeys.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVCHistorySessionCSVExportOperation.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaExportFolder.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/TestHome.h"

using namespace mixlo;
namespace fs = std::filesystem;

namespace {

std::size_t filesUnder(const fs::path& folder) {
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory()) ++count;
    return count;
}

// A stored set exports through the library's operation, its tracks read by
// the keys the export asks for, under its safe name in the private folder.
TEST(HistorySessionExport, AStoredSetNamedLikeAPathExportsOnlyIntoThePrivateFolder) {
    test::TestHome home;
    const std::string runtime = (home.dir() / "runtime").string();
    fs::create_directories(runtime);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const std::string wav = (home.dir() / "a b.wav").string();
    test::makeMediaFile(wav, 1);
    auto media = make<QUCFileSystemMediaObject>(Url::fileURL(wav), nullptr);
    Dictionary entry = QOTrackFactory::archivedTrack(*QOTrackFactory::trackForMediaObject(Value(media)));
    entry.set(kTrackNameKey, Value("=cmd|' /C calc'!A0"));
    entry.set(kTrackArtistKey, Value("Artist \"X\""));
    entry.set("Playback Start Time", Value(Date{1456866309.0}));
    entry.set("Playback Deck Number", Value(std::int32_t(2)));

    const std::string name = HistorySetsFolder::safeName("../x");
    HistorySetsFolder::createFolder();
    ASSERT_TRUE(PropertyList::writeFile(Value(Dictionary{{"tracks", Value(Array{Value(entry)})}}),
                                        *HistorySetsFolder::pathForName(name), PropertyList::Format::XML));
    Ref<QOHistorySavedSession> set = QOHistorySavedSession::initWithName(name);
    ASSERT_TRUE(set);
    // A stored file track finds its file on the next turn of the run loop,
    // as the set's rows make it do when they show.
    for (const Ref<QOTrack>& track : set->sessionTracks()) track->mediaObject();
    RunLoop::main().runOnce();
    const std::size_t before = filesUnder(home.dir());

    Ref<Error> error;
    const std::optional<Url> url = PVCHistorySessionCSVExportOperation::exportIntoPrivateFolder(
        set, HistorySetsFolder::safeName(set->name()), &error);
    ASSERT_TRUE(url) << (error ? error->localizedDescription() : "");
    EXPECT_EQ(fs::path(url->path()).parent_path(), *PVMediaExportFolder::path());
    EXPECT_EQ(fs::path(url->path()).parent_path().parent_path(), runtime);
    EXPECT_EQ(filesUnder(home.dir()), before + 1);

    std::ifstream in(url->path(), std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(written, std::string(kPVHistorySessionCSVHeader) + "\"'=cmd|' /C calc'!A0\",\"Artist \"\"X\"\"\",\"" +
                           Url::fileURL(wav).string + "\",\"2016-03-01T21:05:09Z\",\"2\"\n");
}

}  // namespace
