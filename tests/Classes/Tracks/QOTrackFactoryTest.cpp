// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "Classes/Tracks/MXTMediaDocumentTrack.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "platform/runtime/PropertyList.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

Data binaryArchive(const Dictionary& dictionary) {
    return PropertyList::toData(Value(dictionary), PropertyList::Format::Binary);
}

TEST(QOTrackFactory, ChoosesTheKindOrRefuses) {
    TempFolder folder;
    test::makeMediaFile(folder / "a.wav", 1);
    auto file = QOTrackFactory::trackForMediaObject(Value(Url::fileURL(folder / "a.wav")));
    ASSERT_TRUE(file);
    EXPECT_EQ(QOTrackFactory::trackForMediaObject(Value(file)).get(), file.get());  // the very object

    struct Case {
        const char* label;
        Value input;
        const char* kind;  // nullptr: refused
        const char* log;
    } cases[] = {
        {"videos identifier", Value(Dictionary{{"Persistent ID", Value("videos:clip-1")}}), "MXMediaObjectTrack", ""},
        {"file identifier", Value(Dictionary{{"Persistent ID", Value("file:file:///x.mp3")}}), "MXMediaObjectTrack",
         ""},
        {"device identifier", Value(Dictionary{{"Persistent ID", Value("1A2B")}}), "MXTMediaItemTrack", ""},
        {"http URL", Value(Url{"http://example.com/a.mp3"}), nullptr, "Error: invalid media object: "},
        {"plain string", Value("file:///x.mp3"), nullptr, "Error: invalid media object: "},
        {"empty dictionary", Value(Dictionary{}), nullptr, "Error: invalid media object: "},
        {"nil", Value(), nullptr, "Error: invalid media object: "},
        {"forged archive kind",
         Value(Dictionary{{"Archived Object", Value(binaryArchive(Dictionary{{"class", Value("MXTFileTrack")}}))},
                          {"Persistent ID", Value("1A2B")}}),
         nullptr, "Warning: invalid media object: "},
        {"damaged archive", Value(Dictionary{{"Archived Object", Value(Data{'b', 'p', 'l', 'i', 's', 't'})}}), nullptr,
         "Warning: invalid media object: "},
        {"archive holding a document that is gone",
         Value(Dictionary{{"Archived Object", Value(binaryArchive(Dictionary{
                                                  {"class", Value("MXTMediaDocumentTrack")},
                                                  {"mediaObject", Value(Dictionary{{"name", Value("x")}})}}))}}),
         nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::LogCapture log;
        Ref<QOTrack> track = QOTrackFactory::trackForMediaObject(c.input);
        if (c.kind) {
            ASSERT_TRUE(track);
            EXPECT_EQ(track->className(), c.kind);
        } else {
            EXPECT_FALSE(track);
        }
        if (*c.log) {
            ASSERT_FALSE(log.lines.empty());
            EXPECT_TRUE(log.lines[0].starts_with(c.log)) << log.lines[0];
        }
    }
}

TEST(QOTrackFactory, DocumentTracksAreStoredWholeAndReadBackThroughTheArchive) {
    TempFolder folder;
    test::makeMediaFile(folder / "Imported.m4a", 1, {"Imported", "Ann"});
    auto document = make<PVMediaDocument>(Url::fileURL(folder / "Imported.m4a"));
    auto track = QOTrackFactory::trackForMediaObject(Value(document));
    ASSERT_TRUE(track);
    EXPECT_EQ(track->className(), "MXTMediaDocumentTrack");
    EXPECT_EQ(track->persistentID(), Url::fileURL(folder / "Imported.m4a").string);

    Dictionary archive = QOTrackFactory::archivedTrack(*track);
    EXPECT_EQ(archive.get("Persistent ID").stringValue(), track->persistentID());
    ASSERT_EQ(archive.get("Archived Object").kind(), Value::Kind::Data);

    // Both the archive and the archived object are property lists other tools read.
    ASSERT_TRUE(PropertyList::writeFile(Value(archive), folder / "archive.plist", PropertyList::Format::Binary));
    const std::string xml = commandOutput("plistutil -i " + test::shellQuoted(folder / "archive.plist") + " -o -");
    EXPECT_NE(xml.find("<key>Persistent ID</key>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<key>Archived Object</key>"), std::string::npos);
    {
        FILE* out = std::fopen((folder / "object.plist").c_str(), "wb");
        const Data& data = archive.get("Archived Object").dataValue();
        std::fwrite(data.data(), 1, data.size(), out);
        std::fclose(out);
    }
    const std::string object = commandOutput("plistutil -i " + test::shellQuoted(folder / "object.plist") + " -o -");
    EXPECT_NE(object.find("<string>MXTMediaDocumentTrack</string>"), std::string::npos) << object;
    EXPECT_NE(object.find("<key>mediaObject</key>"), std::string::npos);

    // "Archived Object" wins over every other key.
    archive.set("Persistent ID", Value("1A2B"));
    auto restored = QOTrackFactory::trackForMediaObject(Value(archive));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->className(), "MXTMediaDocumentTrack");
    EXPECT_EQ(restored->URL(), track->URL());
    EXPECT_TRUE(restored->isEqual(*track));
    EXPECT_EQ(restored->hash(), track->hash());
}

}  // namespace
}  // namespace mixlo
