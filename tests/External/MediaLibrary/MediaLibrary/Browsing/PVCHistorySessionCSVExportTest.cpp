// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVCHistorySessionCSVExportOperation.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaCSVWriter.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaExportFolder.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/Utf8.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

using namespace mixlo;
using namespace mixlo::test;

namespace {

// A track as the export reads it: values by key, nil when absent. A hook may
// run when its name is read (to cancel the export half-way).
class FakeTrack : public Object {
    MIXLO_OBJECT(FakeTrack)
public:
    Dictionary values;
    std::function<void()> onNameRead;

protected:
    Value valueForUndefinedKey(std::string_view key) override {
        if (key == "name" && onNameRead) onNameRead();
        return values.get(key);
    }
};
MIXLO_DEFINE_CLASS(FakeTrack, Object) {}

class FakeSession : public Object, public PVMediaHistorySession {
    MIXLO_OBJECT(FakeSession)
public:
    std::vector<Ref<Object>> tracks;
    std::string name() const override { return "Set"; }
    void setName(const std::string&) override {}
    bool validateName(const std::string&) const override { return true; }
    std::string fileName() const override { return "Set"; }
    std::vector<Ref<Object>> historySessionTracks() override { return tracks; }
};
MIXLO_DEFINE_CLASS(FakeSession, Object) {}

// One row of a set: nil fields stay absent from the track.
struct Row {
    std::optional<std::string> name = {}, artist = {}, url = {};
    std::optional<double> start = {};
    std::int64_t deck = 0;
};

Ref<FakeTrack> makeTrack(const Row& row) {
    auto track = make<FakeTrack>();
    if (row.name) track->values.set("name", Value(*row.name));
    if (row.artist) track->values.set("artist", Value(*row.artist));
    if (row.url) track->values.set("URL", Value(Url{*row.url}));
    if (row.start) track->values.set("historySessionEntryStartTime", Value(Date{*row.start}));
    track->values.set("historySessionEntryTurntableNumber", Value(row.deck));
    return track;
}

Ref<FakeSession> makeSession(const std::vector<Row>& rows) {
    auto session = make<FakeSession>();
    for (const Row& row : rows) session->tracks.push_back(makeTrack(row));
    return session;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The same file written by Python's csv module from the test's own table:
// every field quoted, LF endings, and the formula guard written anew here.
constexpr const char* kReferenceWriter = R"(import csv, json, sys
rows = json.load(open(sys.argv[1], encoding='utf-8'))
def guard(field):
    return "'" + field if field[:1] in ('=', '+', '-', '@', '\t', '\r') else field
with open(sys.argv[2], 'w', encoding='utf-8', newline='') as out:
    writer = csv.writer(out, quoting=csv.QUOTE_ALL, lineterminator='\n')
    writer.writerow(['Name', 'Artist', 'URL', 'Start Time', 'Deck'])
    for row in rows:
        writer.writerow([guard(field) for field in row])
)";

std::string pythonCSV(const TempFolder& folder, const std::vector<std::vector<std::string>>& rows) {
    std::string json = "[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        json += r ? ",[" : "[";
        for (std::size_t f = 0; f < rows[r].size(); ++f) json += (f ? "," : "") + jsonString(rows[r][f]);
        json += "]";
    }
    json += "]";
    std::ofstream(folder / "rows.json", std::ios::binary) << json;
    std::ofstream(folder / "writer.py", std::ios::binary) << kReferenceWriter;
    const pid_t pid =
        spawnProcess({"python3", folder / "writer.py", folder / "rows.json", folder / "python.csv"}, {"/dev/null", ""});
    EXPECT_GT(pid, 0);
    const std::optional<int> status = waitForExit(pid, 60);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    return readFile(folder / "python.csv");
}

Ref<PVCHistorySessionCSVExportOperation> exportTo(const Ref<FakeSession>& session, const std::string& path) {
    auto operation = make<PVCHistorySessionCSVExportOperation>(session, Url::fileURL(path));
    operation->start();
    return operation;
}

TEST(PVMediaCSVWriter, FieldsAreQuotedDoubledGuardedAndMadeWellFormed) {
    const struct {
        const char* label;
        std::string value, written;
    } cases[] = {
        {"plain", "Song", "\"Song\""},
        {"empty", "", "\"\""},
        {"quote doubled", "12\" Mix", "\"12\"\" Mix\""},
        {"only quotes", "\"\"", "\"\"\"\"\"\""},
        {"comma and line break kept", "a,b\nc\r", "\"a,b\nc\r\""},
        {"=", "=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+", "+1", "\"'+1\""},
        {"-", "-2", "\"'-2\""},
        {"@", "@SUM(A1)", "\"'@SUM(A1)\""},
        {"tab before =", "\t=1+1", "\"'\t=1+1\""},
        {"carriage return before @", "\r@SUM(A1)", "\"'\r@SUM(A1)\""},
        {"tab before -", "\t-2", "\"'\t-2\""},
        {"carriage return before +", "\r+1", "\"'\r+1\""},
        {"formula sign not first", "a=b", "\"a=b\""},
        {"apostrophe first is left alone", "'80s", "\"'80s\""},
        {"multi-byte", "\xC3\x89lan", "\"\xC3\x89lan\""},
        {"NUL", std::string("a\0b", 3),
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"stray continuation byte", "\x80x", "\"\xEF\xBF\xBDx\""},
        {"overlong slash", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"cut-short sequence at the end", "a\xE2\x82", "\"a\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"invalid byte before a formula sign", "\xFF=1", "\"\xEF\xBF\xBD=1\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(PVMediaCSVWriter::quotedField(c.value), c.written);
    }
    std::string line;
    PVMediaCSVWriter::appendLine(line, {"a", "", "-"});
    EXPECT_EQ(line, "\"a\",\"\",\"'-\"\n");
}

TEST(PVCHistorySessionCSVExport, FileEqualsPythonsCsvModuleByteForByte) {
    const TempFolder folder;
    constexpr double k20160301T210509Z = 1456866309.0;
    const std::vector<Row> rows = {
        {"Opening", "DJ A", "file:///music/Opening%20Track.wav", k20160301T210509Z, 2},
        {"12\" Mix, \"Extended\"", "Artist, The", "https://example.org/t?a=1&b=2", k20160301T210509Z + 61, 1},
        {"Two\nLines", "", std::nullopt, std::nullopt, 0},
        {"=1+2", "+Plus", "-minus", std::nullopt, -3},
        {"@handle", "\xC3\x89lan", std::nullopt, 0.0, 12},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0},
    };
    const std::vector<std::vector<std::string>> table = {
        {"Opening", "DJ A", "file:///music/Opening%20Track.wav", "2016-03-01T21:05:09Z", "2"},
        {"12\" Mix, \"Extended\"", "Artist, The", "https://example.org/t?a=1&b=2", "2016-03-01T21:06:10Z", "1"},
        {"Two\nLines", "", "", "", ""},
        {"=1+2", "+Plus", "-minus", "", ""},
        {"@handle", "\xC3\x89lan", "", "1970-01-01T00:00:00Z", "12"},
        {"", "", "", "", ""},
    };
    const std::string path = folder / "set.csv";
    auto operation = exportTo(makeSession(rows), path);

    EXPECT_TRUE(operation->isFinished());
    EXPECT_FALSE(operation->isExecuting());
    EXPECT_EQ(operation->error(), nullptr);
    const std::string written = readFile(path);
    EXPECT_EQ(written, pythonCSV(folder, table));
    EXPECT_EQ(written.find('\r'), std::string::npos);
    EXPECT_NE(written.rfind("\"2016-03-01T21:05:09Z\",\"2\"\n", 200), std::string::npos);

    const PVCExportProgress progress = operation->progress();
    EXPECT_EQ(progress.totalUnitCount, 6);
    EXPECT_EQ(progress.completedUnitCount, 6);
    EXPECT_EQ(progress.localizedDescription, std::nullopt);  // the last track has no name
}

TEST(PVCHistorySessionCSVExport, ProgressNamesTheTrackAndItsArtistWhenBothAreThere) {
    const TempFolder folder;
    const struct {
        const char* label;
        Row row;
        std::optional<std::string> description;
    } cases[] = {
        {"both", {"Song", "Artist"}, "Song - Artist"},
        {"no artist", {"Song", std::nullopt}, "Song"},
        {"empty artist", {"Song", ""}, "Song - "},
        {"no name", {std::nullopt, "Artist"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto operation = exportTo(makeSession({c.row}), folder / "set.csv");
        EXPECT_EQ(operation->progress().localizedDescription, c.description);
    }
}

TEST(PVCHistorySessionCSVExport, AnEmptySetIsTheHeaderAlone) {
    const TempFolder folder;
    auto operation = exportTo(makeSession({}), folder / "empty.csv");
    const std::string written = readFile(folder / "empty.csv");
    EXPECT_EQ(written.size(), 42u);
    EXPECT_EQ(written, kPVHistorySessionCSVHeader);
    EXPECT_EQ(operation->progress().totalUnitCount, 0);
    EXPECT_EQ(operation->error(), nullptr);
}

TEST(PVCHistorySessionCSVExport, ACancelledExportWritesNothingAndReportsNoError) {
    // The hook cancels while a track is read: the check before the next
    // track, or the one before the write, must stop the export.
    const struct {
        const char* label;
        std::size_t cancelAt;
    } cases[] = {{"during the first track", 0}, {"during the last track", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const TempFolder folder;
        const std::string path = folder / "set.csv";
        std::ofstream(path) << "earlier export";
        auto session = makeSession({{"A"}, {"B"}, {"C"}});
        auto operation = make<PVCHistorySessionCSVExportOperation>(session, Url::fileURL(path));
        Operation* raw = operation.get();
        dynamic_cast<FakeTrack&>(*session->tracks[c.cancelAt]).onNameRead = [raw] { raw->cancel(); };
        operation->start();
        EXPECT_TRUE(operation->isFinished());
        EXPECT_EQ(operation->error(), nullptr);
        EXPECT_EQ(readFile(path), "earlier export");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    }
}

TEST(PVCHistorySessionCSVExport, AFailedWriteIsTheError) {
    const TempFolder folder;
    auto operation = exportTo(makeSession({{"A"}}), folder / "missing/set.csv");
    EXPECT_TRUE(operation->isFinished());
    ASSERT_NE(operation->error(), nullptr);
    EXPECT_EQ(operation->error()->domain(), kFileErrorDomain);
    EXPECT_EQ(operation->error()->code(), ENOENT);
}

TEST(PVCHistorySessionCSVExport, HostileTrackValuesGiveWellFormedLines) {
    const TempFolder folder;
    const std::string huge(1 << 20, '"');
    const struct {
        const char* label;
        Value name, start, deck;
        std::string line;
    } cases[] = {
        {"NUL and invalid bytes", Value(std::string("\0\xFF", 2)), Value(), Value(std::int64_t{0}),
         "\"\xEF\xBF\xBD\xEF\xBF\xBD\",\"\",\"\",\"\",\"\"\n"},
        {"a name that is no string", Value(std::int64_t{7}), Value(), Value(), "\"\",\"\",\"\",\"\",\"\"\n"},
        {"a start time that is no date", Value("x"), Value("2016"), Value(std::int64_t{1}),
         "\"x\",\"\",\"\",\"\",\"1\"\n"},
        {"NaN start time", Value("x"), Value(Date{std::nan("")}), Value(), "\"x\",\"\",\"\",\"\",\"\"\n"},
        {"start time far past year 9999", Value("x"), Value(Date{1e300}), Value(), "\"x\",\"\",\"\",\"\",\"\"\n"},
        {"start time before year 1", Value("x"), Value(Date{-1e15}), Value(), "\"x\",\"\",\"\",\"\",\"\"\n"},
        {"last second of 9999", Value("x"), Value(Date{253402300799.0}), Value(),
         "\"x\",\"\",\"\",\"9999-12-31T23:59:59Z\",\"\"\n"},
        {"huge deck", Value("x"), Value(), Value(std::int64_t{INT64_MAX}),
         "\"x\",\"\",\"\",\"\",\"9223372036854775807\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto track = make<FakeTrack>();
        track->values.set("name", c.name);
        track->values.set("historySessionEntryStartTime", c.start);
        track->values.set("historySessionEntryTurntableNumber", c.deck);
        EXPECT_EQ(PVCHistorySessionCSVExportOperation::lineForTrack(*track), c.line);
    }

    auto operation = exportTo(makeSession({{huge, "\xC3"}}), folder / "huge.csv");
    EXPECT_EQ(operation->error(), nullptr);
    const std::string written = readFile(folder / "huge.csv");
    EXPECT_TRUE(written == std::string(kPVHistorySessionCSVHeader) + "\"" + std::string(2 * huge.size(), '"') +
                               "\",\"\xEF\xBF\xBD\",\"\",\"\",\"\"\n");
    EXPECT_TRUE(isValidUtf8(written));
}

TEST(PVCHistorySessionCSVExport, ProgressAndErrorAreReadSafelyWhileAQueueExports) {
    const TempFolder folder;
    std::vector<Row> rows(2000, Row{"Song", "Artist", "file:///a.wav", 0.0, 1});
    auto operation = make<PVCHistorySessionCSVExportOperation>(makeSession(rows), Url::fileURL(folder / "set.csv"));
    OperationQueue queue;
    queue.addOperation(operation);
    std::int64_t lastSeen = 0;
    bool monotonic = true;
    while (!operation->isFinished()) {
        const PVCExportProgress progress = operation->progress();
        monotonic = monotonic && progress.completedUnitCount >= lastSeen;
        lastSeen = progress.completedUnitCount;
        EXPECT_EQ(operation->error(), nullptr);
        std::this_thread::yield();
    }
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(operation->progress().completedUnitCount, 2000);
    const std::string written = readFile(folder / "set.csv");
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 2001);
}

TEST(PVMediaExportFolder, OnePrivateFolderUnderTheRuntimeFolder) {
    const TempFolder runtime;
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const std::optional<std::string> path = PVMediaExportFolder::path();
    ASSERT_TRUE(path);
    EXPECT_EQ(std::filesystem::path(*path).parent_path(), runtime.path());
    struct stat info {};
    ASSERT_EQ(stat(path->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(PVMediaExportFolder::path(), path);

    const struct {
        const char* label;
        std::string name;
        bool accepted;
    } cases[] = {
        {"plain", "Friday Night", true},
        {"made safe from ../x", "..-x", true},
        {"leading dots", "..hidden", true},
        {"percent and hash", "100% #1?", true},
        {"empty", "", false},
        {"dot", ".", false},
        {"dot dot", "..", false},
        {"a slash", "../x", false},
        {"absolute", "/etc/passwd", false},
        {"NUL", std::string("a\0/b", 4), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Ref<Error> error;
        const std::optional<Url> url = PVMediaExportFolder::fileURL(c.name, "csv", &error);
        ASSERT_EQ(url.has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(url->path(), *path + "/" + c.name + ".csv");
        } else {
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->domain(), kPVMediaExportErrorDomain);
            EXPECT_EQ(error->code(), PVMediaExportErrorBadName);
        }
    }
}

TEST(PVMediaExportFolder, TheFolderGoesWhenTheProcessExits) {
    // A runtime folder it cannot write into gives way to the caches folder.
    const TempFolder caches;
    setenv("MIXLO_HOME", caches.path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", "/proc", 1);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        const std::optional<std::string> path = PVMediaExportFolder::path();
        const std::optional<Url> url = PVMediaExportFolder::fileURL("Set", "csv");
        if (path && url) std::ofstream(url->path()) << "x";
        const std::string text = path.value_or("");
        if (write(pipeEnds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(2);
        std::exit(0);  // runs the exit handlers, as a normal exit does
    }
    close(pipeEnds[1]);
    std::string path;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) path.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.rfind(caches.path(), 0), 0u) << path;
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace

namespace {

TEST(PVMediaExportFolder, TheExportActionWritesIntoThePrivateFolderReplacingAnEarlierExport) {
    const TempFolder runtime;
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    Ref<Error> error;
    const std::optional<Url> first =
        PVCHistorySessionCSVExportOperation::exportIntoPrivateFolder(makeSession({{"First"}}), "Friday Night", &error);
    ASSERT_TRUE(first) << (error ? error->localizedDescription() : "");
    EXPECT_EQ(first->path(), *PVMediaExportFolder::path() + "/Friday Night.csv");
    const std::optional<Url> second =
        PVCHistorySessionCSVExportOperation::exportIntoPrivateFolder(makeSession({}), "Friday Night", &error);
    ASSERT_TRUE(second);
    EXPECT_EQ(readFile(second->path()), kPVHistorySessionCSVHeader);

    EXPECT_FALSE(PVCHistorySessionCSVExportOperation::exportIntoPrivateFolder(makeSession({}), "../x", &error));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code(), PVMediaExportErrorBadName);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(*PVMediaExportFolder::path()).parent_path() / "x.csv"));
}

TEST(PVMediaExportFolder, ACopyTakesTheFirstFreeNameAndReplacesNothing) {
    const TempFolder source, chosen, outside;
    const std::string exported = source / "Friday Night.csv";
    std::ofstream(exported) << "new export\n";
    std::ofstream(outside / "victim") << "kept";
    std::ofstream(chosen / "Friday Night.csv") << "older copy";
    // A dangling link and a link out of the folder both count as taken.
    std::filesystem::create_symlink(outside / "absent", chosen / "Friday Night 2.csv");
    std::filesystem::create_symlink(outside / "victim", chosen / "Friday Night 3.csv");

    const std::vector<std::string> expected = {"Friday Night 4.csv", "Friday Night 5.csv"};
    for (const std::string& name : expected) {
        SCOPED_TRACE(name);
        Ref<Error> error;
        const std::optional<std::string> copy = PVMediaExportFolder::saveCopy(exported, chosen.path(), &error);
        ASSERT_TRUE(copy) << (error ? error->localizedDescription() : "");
        EXPECT_EQ(*copy, chosen / name);
        EXPECT_EQ(readFile(*copy), "new export\n");
    }
    EXPECT_EQ(readFile(chosen / "Friday Night.csv"), "older copy");
    EXPECT_EQ(readFile(outside / "victim"), "kept");
    EXPECT_FALSE(std::filesystem::exists(outside / "absent"));

    const struct {
        const char* label;
        std::string exported, folder;
        int code;
    } failures[] = {
        {"no such folder", exported, chosen / "missing", ENOENT},
        {"no exported file", source / "gone.csv", chosen.path(), ENOENT},
        {"the export is a folder", source.path(), chosen.path(), EISDIR},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.label);
        Ref<Error> error;
        EXPECT_FALSE(PVMediaExportFolder::saveCopy(c.exported, c.folder, &error));
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->domain(), kFileErrorDomain);
        EXPECT_EQ(error->code(), c.code);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(chosen.path()), {}), 5);
}

}  // namespace
