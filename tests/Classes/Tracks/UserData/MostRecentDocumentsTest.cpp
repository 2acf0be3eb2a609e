// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Classes/Keys/AppNotifications.h"
#include "Classes/Tracks/MXTMediaDocumentTrack.h"
#include "Classes/Tracks/UserData/QOMediaDocumentsMostRecentDataSource.h"
#include "External/MediaLibrary/MediaLibrary/Documents/PVMediaDocument.h"
#include "platform/runtime/NotificationCenter.h"
#include "tests/Classes/DataLibraries/DataLibraryTestSupport.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/TestHome.h"

namespace mixlo {
namespace {

// A track whose availability the test switches, as a document's does when its file goes.
class SwitchableTrack : public QOTrack {
    MIXLO_OBJECT(SwitchableTrack)
public:
    Url URL() const override { return {}; }
    bool isAvailable() const override { return available_; }
    void setAvailable(bool available) {
        willChangeValueForKey("isAvailable");
        available_ = available;
        didChangeValueForKey("isAvailable");
    }

private:
    bool available_ = true;
};

}  // namespace

MIXLO_DEFINE_CLASS(SwitchableTrack, QOTrack) {}

namespace {

class MostRecentDocumentsTest : public ::testing::Test {
protected:
    Ref<QOTrack> document(int number) {
        const std::string path = folder / ("doc" + std::to_string(number) + ".wav");
        if (!std::filesystem::exists(path)) test::makeMediaFile(path, 1);
        return MXTMediaDocumentTrack::trackWithMediaDocument(make<PVMediaDocument>(Url::fileURL(path)));
    }
    std::string fileOf(const QOTrack& track) { return const_cast<QOTrack&>(track).URL().path(); }

    test::TestHome home{"recent"};
    TempFolder folder;
};

TEST_F(MostRecentDocumentsTest, TheTenNewestStayNewestFirstAndReopeningMovesToTheFront) {
    Ref<QOMediaDocumentsMostRecentDataSource> list = make<QOMediaDocumentsMostRecentDataSource>();
    for (int i = 1; i <= 11; ++i) list->insertObject(document(i), 0);
    ASSERT_EQ(list->count(), 10u);
    EXPECT_EQ(fileOf(*list->tracks().front()), folder / "doc11.wav");
    EXPECT_EQ(fileOf(*list->tracks().back()), folder / "doc2.wav");

    list->insertObject(document(5), 0);
    ASSERT_EQ(list->count(), 10u);
    EXPECT_EQ(fileOf(*list->tracks()[0]), folder / "doc5.wav");
    EXPECT_EQ(fileOf(*list->tracks()[1]), folder / "doc11.wav");
    EXPECT_EQ(fileOf(*list->tracks().back()), folder / "doc2.wav");

    // Written as XML on resign-active; a fresh list reads it back in order.
    NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification, nullptr);
    EXPECT_FALSE(list->isDirty());
    EXPECT_EQ(readTextFile(list->fileLocation()).substr(0, 5), "<?xml");
    EXPECT_EQ(test::readThroughPlistutil(list->fileLocation()).arrayValue().size(), 10u);
    Ref<QOMediaDocumentsMostRecentDataSource> again = make<QOMediaDocumentsMostRecentDataSource>();
    ASSERT_EQ(again->count(), 10u);
    EXPECT_EQ(fileOf(*again->tracks()[0]), folder / "doc5.wav");
    EXPECT_FALSE(again->isDirty());
}

TEST_F(MostRecentDocumentsTest, UnavailableEntriesLeaveHoweverTheyCameIn) {
    Ref<QOMediaDocumentsMostRecentDataSource> list = make<QOMediaDocumentsMostRecentDataSource>();
    list->insertObject(document(1), 0);
    Ref<SwitchableTrack> inserted = make<SwitchableTrack>(), own = make<SwitchableTrack>();
    inserted->setObject(Value("inserted"), "Name");
    own->setObject(Value("own"), "Name");
    list->insertObject(inserted, 0);
    list->insertTracks({own}, {2});  // the caller's own object, not a copy
    ASSERT_EQ(list->count(), 3u);

    dynamic_cast<SwitchableTrack&>(*list->tracks()[0]).setAvailable(false);
    ASSERT_EQ(list->count(), 2u);
    own->setAvailable(false);
    ASSERT_EQ(list->count(), 1u);
    EXPECT_EQ(fileOf(*list->tracks()[0]), folder / "doc1.wav");
    list->removeObjectFromTracksAtIndex(0);
    EXPECT_EQ(list->count(), 0u);
    EXPECT_TRUE(list->isDirty());
}

TEST_F(MostRecentDocumentsTest, StrayElementsAreSkippedAndACleanListWritesNothing) {
    Ref<QOMediaDocumentsMostRecentDataSource> writer = make<QOMediaDocumentsMostRecentDataSource>();
    writer->insertObject(document(1), 0);
    ASSERT_TRUE(writer->save());
    Value stored = PropertyList::readFile(writer->fileLocation());
    Array withStray = stored.arrayValue();
    withStray.insert(withStray.begin(), Value("a string element"));
    ASSERT_TRUE(PropertyList::writeFile(Value(withStray), writer->fileLocation(), PropertyList::Format::XML));
    const auto written = std::filesystem::last_write_time(writer->fileLocation());

    Ref<QOMediaDocumentsMostRecentDataSource> list = make<QOMediaDocumentsMostRecentDataSource>();
    ASSERT_EQ(list->count(), 1u);
    NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification, nullptr);
    EXPECT_EQ(std::filesystem::last_write_time(writer->fileLocation()), written);
    EXPECT_EQ(PropertyList::readFile(writer->fileLocation()).arrayValue().size(), 2u);
}

}  // namespace
}  // namespace mixlo
