// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "External/MediaLibrary/MediaLibrary/Documents/PVPickedDocumentCheck.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

using namespace std::literals;

void write(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string header(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    std::string h(a);
    h += b;
    h += c;
    h.resize(64, '\0');
    return h;
}

class PVPickedDocumentCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        write(folder_ / "song.flac", header("fLaC"));
        write(folder_ / "tone.wav", header("RIFF", "\x24\0\0\0"sv, "WAVE"));
        write(folder_ / "Tone.MP3", header("ID3"));
        write(folder_ / "sync.mp3", header("\xFF\xFB\x90"));
        write(folder_ / "clip.m4a", header("\0\0\0\x20"sv, "ftyp", "M4A "));
        write(folder_ / "a.aifc", header("FORM", "\0\0\0\0"sv, "AIFC"));
        write(folder_ / "a.aiff", header("FORM", "\0\0\0\0"sv, "AIFF"));
        write(folder_ / "a.caf", header("caff"));
        write(folder_ / "a.ogg", header("OggS"));
        write(folder_ / "notes.txt", "just text\n");
        write(folder_ / "text.wav", "this is not a wave file at all\n");
        write(folder_ / "short.wav", "RIFF");
        write(folder_ / "empty.mp3", "");
        write(folder_ / "riff.ogg", header("RIFF", "\0\0\0\0"sv, "WAVE"));
        std::filesystem::create_directory(folder_ / "folder.wav");
        std::filesystem::create_symlink(folder_ / "song.flac", folder_ / "link.flac");
        std::filesystem::create_symlink(folder_ / "loop-b.wav", folder_ / "loop-a.wav");
        std::filesystem::create_symlink(folder_ / "loop-a.wav", folder_ / "loop-b.wav");
        ASSERT_EQ(::mkfifo((folder_ / "x.wav").c_str(), 0600), 0);
    }

    std::optional<std::string> check(const std::string& name, Ref<Error>* error) {
        return acceptPickedDocument(folder_ / name, error);
    }

    TempFolder folder_;
};

TEST_F(PVPickedDocumentCheckTest, FilesOfTheOpenedKindsWithTheirFirstBytesPass) {
    for (const char* name :
         {"song.flac", "tone.wav", "Tone.MP3", "sync.mp3", "clip.m4a", "a.aifc", "a.aiff", "a.caf", "a.ogg"}) {
        Ref<Error> error;
        const auto accepted = check(name, &error);
        ASSERT_TRUE(accepted) << name << ": " << (error ? error->localizedDescription() : "");
        EXPECT_EQ(*accepted, std::filesystem::canonical(folder_ / name).string());
    }
    // A link resolves to the file it names.
    EXPECT_EQ(check("link.flac", nullptr), std::filesystem::canonical(folder_ / "song.flac").string());
    EXPECT_EQ(acceptPickedDocument(folder_.path() + "/./folder.wav/../song.flac", nullptr),
              std::filesystem::canonical(folder_ / "song.flac").string());
}

TEST_F(PVPickedDocumentCheckTest, EverythingElseIsRefusedWithAReason) {
    const struct {
        std::string name;
        std::int64_t code;
    } cases[] = {
        {"missing.wav", PVPickedDocumentErrorNotFound},
        {"loop-a.wav", PVPickedDocumentErrorNotFound},
        {"folder.wav", PVPickedDocumentErrorNotARegularFile},
        {"x.wav", PVPickedDocumentErrorNotARegularFile},  // a FIFO: refused, never waited on
        {"notes.txt", PVPickedDocumentErrorUnsupportedType},
        {"text.wav", PVPickedDocumentErrorContentMismatch},
        {"short.wav", PVPickedDocumentErrorContentMismatch},
        {"empty.mp3", PVPickedDocumentErrorContentMismatch},
        {"riff.ogg", PVPickedDocumentErrorContentMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Error> error;
        EXPECT_FALSE(check(c.name, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), kPVPickedDocumentErrorDomain);
        EXPECT_EQ(error->code(), c.code) << error->localizedDescription();
        EXPECT_FALSE(error->localizedDescription().empty());
    }
    Ref<Error> error;
    EXPECT_FALSE(acceptPickedDocument(std::string(folder_ / "song.flac") + std::string(1, '\0') + ".wav", &error));
    EXPECT_EQ(error->code(), PVPickedDocumentErrorNotFound);
    EXPECT_FALSE(acceptPickedDocument("", nullptr));
    EXPECT_FALSE(acceptPickedDocument("/dev/zero", nullptr));
}

TEST_F(PVPickedDocumentCheckTest, AFileThatCannotBeReadIsRefused) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000";
    const std::string locked = folder_ / "locked.wav";
    write(locked, header("RIFF", "\0\0\0\0"sv, "WAVE"));
    ::chmod(locked.c_str(), 0);
    Ref<Error> error;
    EXPECT_FALSE(acceptPickedDocument(locked, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), PVPickedDocumentErrorUnreadable);
}

}  // namespace
}  // namespace mixlo
