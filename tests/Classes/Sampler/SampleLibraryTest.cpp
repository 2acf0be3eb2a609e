// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Classes/Model/MXModel.h"
#include "Classes/Recording/Library/QORecordingLibrary.h"
#include "Classes/Sampler/Samples/SampleLibraryActions.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/EngineTestRig.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;

// A documents folder with one recorded sample, a mix recording, the file the
// main recorder is writing, a subfolder with an upper-case ".WAV", a folder
// whose audio lies one level too deep, and two files whose names only a
// pattern match would confuse; a resources folder with the pack "02 Drums".
class SampleLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        const fs::path docs = home.dir() / "Documents";
        for (const char* file : {"Sample 1.aif", "a*.wav", "ab.wav", "mix.m4a", "Current.wav", "notes.txt",
                                 "Sub/hit.WAV", "Deep/inner/x.wav"})
            touch(docs / file);
        fs::create_directories(docs / ".quendra");
        ASSERT_TRUE(PropertyList::writeFile(Value(Array{Value("mix.m4a")}),
                                            (docs / ".quendra/Recordings.plist").string(), PropertyList::Format::XML));
        QORecordingLibrary::sharedLibrary().refresh();
        MXModel::sharedMXModel().recorder()->setDestinationPath((docs / "Current.wav").string());
        touch(resources / "Samples/02 Drums/kick.wav");
        if (const char* previous = std::getenv("MIXLO_RESOURCES")) previousResources_ = previous;
        ::setenv("MIXLO_RESOURCES", resources.c_str(), 1);
    }
    void TearDown() override {
        if (previousResources_)
            ::setenv("MIXLO_RESOURCES", previousResources_->c_str(), 1);
        else
            ::unsetenv("MIXLO_RESOURCES");
        MXModel::sharedMXModel().recorder()->setDestinationPath("");
        for (const Value& v : MXModel::sharedMXModel().sampler()->players())
            v.objectAs<SamplePlayer>()->setFileURL(Value());
    }
    static void touch(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "RIFF";
    }
    std::string documents(const std::string& name) const { return (home.dir() / "Documents" / name).string(); }
    SamplePlayer& pad(int n) { return *MXModel::sharedMXModel().sampler()->playerNumber(static_cast<std::size_t>(n)); }
    static std::vector<std::string> names(const QOSampleCollections& list) {
        std::vector<std::string> out;
        for (const Ref<QOSampleCollection>& c : list) out.push_back(c->name());
        return out;
    }
    static std::vector<std::string> files(QOSampleCollection& c) {
        std::vector<std::string> out;
        for (const Ref<QOSample>& s : c.samples()) out.push_back(s->filename());
        return out;
    }

    test::EngineTestHome home;
    fs::path resources = home.dir() / "resources";
    std::optional<std::string> previousResources_;
    Ref<QOSampleLibrary> library = make<QOSampleLibrary>();
};

TEST_F(SampleLibraryTest, CollectionsAndSamplesOfBothKinds) {
    const QOSampleCollections user = *library->collectionsForType(QOSampleLibrary::kUser);
    EXPECT_EQ(names(user), (std::vector<std::string>{"My Samples", "Sub"})) << "Deep holds audio only one level down";
    EXPECT_EQ(files(*user[0]), (std::vector<std::string>{"a*.wav", "ab.wav", "Sample 1.aif"}))
        << "no mix recording, no file being recorded";
    EXPECT_EQ(files(*user[1]), std::vector<std::string>{"hit.WAV"});
    EXPECT_FALSE(user[0]->isBuiltIn());

    const QOSampleCollections builtIn = *library->collectionsForType(QOSampleLibrary::kBuiltIn);
    EXPECT_EQ(names(builtIn), std::vector<std::string>{"Drums"});
    EXPECT_TRUE(builtIn[0]->isBuiltIn());
    EXPECT_FALSE(library->collectionsForType(2));
    EXPECT_EQ(library->collections().size(), 3u);

    // A name is a name, never a pattern.
    Ref<QOSample> star = library->sampleForPath(documents("a*.wav"));
    ASSERT_TRUE(star);
    EXPECT_EQ(star->filename(), "a*.wav");
    EXPECT_FALSE(library->sampleForPath(documents("a?.wav")));
    EXPECT_FALSE(library->sampleForPath(documents("Deep/inner/x.wav")));
}

TEST_F(SampleLibraryTest, RenamingMovesTheFileAndThePadsFollow) {
    Ref<QOSample> sample = library->sampleForPath(documents("Sample 1.aif"));
    ASSERT_TRUE(sample);
    pad(1).setFilePath(Value(sample->path()));
    pad(5).setFilePath(Value(sample->path()));

    touch(documents("Taken.aif"));
    EXPECT_TRUE(sample->validateName("Sample 1")) << "its own name";
    EXPECT_FALSE(sample->validateName(""));
    EXPECT_FALSE(sample->validateName("Taken"));
    sample->setName("Taken");
    EXPECT_EQ(sample->filename(), "Sample 1.aif") << "the name is taken";
    EXPECT_TRUE(fs::exists(documents("Sample 1.aif")));

    EXPECT_TRUE(sample->validateName("Kick: Deep/Low"));
    sample->setName("Kick: Deep/Low");
    EXPECT_EQ(sample->filename(), "Kick. Deep-Low.aif");
    EXPECT_TRUE(fs::exists(documents("Kick. Deep-Low.aif")));
    for (int n : {1, 5}) EXPECT_EQ(pad(n).filePath(), Value(documents("Kick. Deep-Low.aif"))) << "pad " << n;

    // Built-in samples refuse both.
    Ref<QOSample> kick = library->collectionsForType(QOSampleLibrary::kBuiltIn)->front()->samples().front();
    EXPECT_FALSE(kick->validateName("Mine"));
    kick->setName("Mine");
    EXPECT_EQ(kick->filename(), "kick.wav");
    EXPECT_FALSE(kick->deleteItem());
    EXPECT_TRUE(fs::exists(kick->path()));
}

TEST_F(SampleLibraryTest, DeletingEmptiesEveryPadAndObserversHearOfRefreshes) {
    Ref<QOSampleCollection> mine = library->collectionsForType(QOSampleLibrary::kUser)->front();
    Ref<QOSample> sample = mine->samples().back();
    pad(2).setFilePath(Value(sample->path()));
    pad(9).setFilePath(Value(sample->path()));
    pad(3).setFilePath(Value(documents("ab.wav")));
    int samplesChanged = 0, collectionsChanged = 0;
    Ref<Observation> a = mine->observe("samples", ObservingNew, [&](const Change&) { ++samplesChanged; });
    Ref<Observation> b = library->observe("collections", ObservingNew, [&](const Change&) { ++collectionsChanged; });

    ASSERT_TRUE(SampleLibraryActions(*library).deleteSample(*sample));
    EXPECT_FALSE(fs::exists(documents("Sample 1.aif")));
    EXPECT_TRUE(pad(2).fileURL().isNilOrNull());
    EXPECT_TRUE(pad(9).fileURL().isNilOrNull());
    EXPECT_EQ(pad(3).filePath(), Value(documents("ab.wav")));
    EXPECT_EQ(files(*mine), (std::vector<std::string>{"a*.wav", "ab.wav"}));
    EXPECT_GE(samplesChanged, 1);

    library->refresh();
    EXPECT_EQ(collectionsChanged, 1);
    RunLoop::main().runUntil([] { return false; }, 0.05);  // the delete's own deferred refresh
}

TEST_F(SampleLibraryTest, ARecordingThatIsNoSampleEmptiesThePad) {
    pad(4).setFilePath(Value(documents("ab.wav")));
    // A deck whose recorder wrote outside every user collection.
    MXModel::sharedMXModel().turntable2()->recorder()->setDestinationPath((home.dir() / "elsewhere.aif").string());
    SampleLibraryActions(*library).endRecording(2, pad(4));
    EXPECT_TRUE(pad(4).fileURL().isNilOrNull());
    MXModel::sharedMXModel().turntable2()->recorder()->setDestinationPath("");
}

}  // namespace
}  // namespace mixlo
