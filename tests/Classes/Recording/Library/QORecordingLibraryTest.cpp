// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Classes/Model/Recorder.h"
#include "Classes/Recording/Library/QORecordingLibrary.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"
#include "tests/support/TestHome.h"

namespace fs = std::filesystem;

namespace mixlo {
namespace {

class QORecordingLibraryTest : public ::testing::Test {
protected:
    test::TestHome home;
    fs::path docs;
    QORecordingLibrary& library = QORecordingLibrary::sharedLibrary();

    void SetUp() override {
        docs = QORecordingLibrary::documentsFolder();
        fs::create_directories(docs);
        library.refresh();
    }
    void TearDown() override { library.refresh(); }
    std::string touch(const std::string& name) {
        std::ofstream(docs / name) << "x";
        return (docs / name).string();
    }
    std::vector<std::string> listed() {
        std::vector<std::string> names;
        Value list = PropertyList::readFile(QORecordingLibrary::recordingsPlistPath());
        if (list.kind() == Value::Kind::Array) {
            for (const Value& v : list.arrayValue()) names.push_back(v.stringValue());
        }
        return names;
    }
    std::vector<std::string> names() {
        std::vector<std::string> result;
        for (const auto& r : library.recordings()) result.push_back(r->name());
        return result;
    }
};

TEST_F(QORecordingLibraryTest, NewestRecordingComesFirstAndAMissingListCountsAsEmpty) {
    ASSERT_FALSE(fs::exists(QORecordingLibrary::recordingsPlistPath()));
    library.addRecordingWithPath(touch("first.caf"));
    EXPECT_EQ(listed(), std::vector<std::string>{"first.caf"});
    library.addRecordingWithPath(touch("second.wav"));
    library.addRecordingWithPath((docs / "missing.wav").string());  // no file: nothing changes
    EXPECT_EQ(listed(), (std::vector<std::string>{"second.wav", "first.caf"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"second", "first"}));

    // Files deleted behind the library's back leave the list on its next read.
    fs::remove(docs / "first.caf");
    library.refresh();
    EXPECT_EQ(names(), std::vector<std::string>{"second"});
    EXPECT_EQ(listed(), std::vector<std::string>{"second.wav"});
}

TEST_F(QORecordingLibraryTest, StartUpListTakesTheFolderNewestFirstAndLaterCopiesStayUnlisted) {
    touch("old.aif");
    fs::last_write_time(docs / "old.aif", fs::file_time_type::clock::now() - std::chrono::hours(1));
    touch("new.M4A");
    touch("notes.txt");
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](const std::string& line) { lines.push_back(line); });
    library.createRecordingsPlistIfNecessary();
    library.createRecordingsPlistIfNecessary();  // once only
    setLogSink(previous);
    EXPECT_EQ(lines, std::vector<std::string>{"Created Recordings.plist"});
    EXPECT_EQ(listed(), (std::vector<std::string>{"new.M4A", "old.aif"}));
    touch("copied.wav");
    EXPECT_EQ(names(), (std::vector<std::string>{"new", "old"}));
}

// The model's recorder still writing (or finishing) a file keeps it out of a list made meanwhile.
TEST_F(QORecordingLibraryTest, TheFileTheRecorderIsWritingStaysUnlisted) {
    touch("done.wav");
    auto recorder = make<Recorder>();
    recorder->setDestinationPath(touch("take.wav"));
    recorder->setIsProcessing(true);
    library.setModelRecorder(recorder.get());
    library.createRecordingsPlistIfNecessary();
    library.setModelRecorder(nullptr);
    EXPECT_EQ(listed(), std::vector<std::string>{"done.wav"});
}

// A file name that is not UTF-8 is listed in the stored form of paths and
// still names its file when the list is read again.
TEST_F(QORecordingLibraryTest, ARecordingNamedInLatin1StaysListed) {
    const std::string path = touch("caf\xE9 \xFF.wav");
    library.addRecordingWithPath(path);
    EXPECT_EQ(listed(), std::vector<std::string>{"caf%E9 %FF.wav"});
    library.refresh();
    ASSERT_EQ(library.recordings().size(), 1u);
    EXPECT_EQ(library.recordings()[0]->path(), path);
}

TEST_F(QORecordingLibraryTest, RenamingKeepsThePlaceAndRefusesCollisions) {
    library.addRecordingWithPath(touch("a.wav"));
    library.addRecordingWithPath(touch("b.wav"));
    Ref<QORecording> a = library.recordings()[1];
    ASSERT_EQ(a->name(), "a");

    std::string taken = "b";
    EXPECT_FALSE(a->validateName(&taken, nullptr));
    std::string empty;
    EXPECT_FALSE(a->validateName(&empty, nullptr));
    a->setName("b");  // another recording's name: nothing happens
    a->setName("a");  // its own name: nothing happens
    EXPECT_EQ(listed(), (std::vector<std::string>{"b.wav", "a.wav"}));

    a->setName("live/set");  // a path separator is made safe
    EXPECT_TRUE(fs::exists(docs / "live-set.wav"));
    EXPECT_FALSE(fs::exists(docs / "a.wav"));
    EXPECT_EQ(a->name(), "live-set");
    EXPECT_EQ(listed(), (std::vector<std::string>{"b.wav", "live-set.wav"}));

    // A recording the list does not know: the rename is undone on disk.
    Ref<QORecording> stray = make<QORecording>(touch("stray.wav"));
    stray->setName("renamed");
    EXPECT_TRUE(fs::exists(docs / "stray.wav"));
    EXPECT_FALSE(fs::exists(docs / "renamed.wav"));
    EXPECT_EQ(stray->name(), "stray");
}

TEST_F(QORecordingLibraryTest, RecordingsCompareByAgeAndEqualByPath) {
    auto older = make<QORecording>(touch("older.wav"));
    fs::last_write_time(docs / "older.wav", fs::file_time_type::clock::now() - std::chrono::hours(1));
    auto newer = make<QORecording>(touch("newer.wav"));
    auto gone = make<QORecording>((docs / "gone.wav").string());
    EXPECT_EQ(newer->compare(*older), -1);
    EXPECT_EQ(older->compare(*newer), 1);
    EXPECT_EQ(gone->compare(*newer), 0);
    auto same = make<QORecording>(newer->path());
    EXPECT_TRUE(newer->isEqual(same.get()));
    EXPECT_EQ(newer->hash(), same->hash());
    EXPECT_FALSE(newer->isEqual(older.get()));
}

}  // namespace
}  // namespace mixlo
