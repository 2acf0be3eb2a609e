// SPDX-License-Identifier: GPL-3.0-or-later
// The library's history export: a 5 000-track set written as comma-separated
// text by the export operation (on the calling thread, so its time is the
// stall of the main thread that runs it) against Python's csv module writing
// the same rows (QUOTE_ALL, LF, the same formula guard). "ratio" is our time
// over Python's writing alone (interpreter started, rows in memory);
// "ratio_with_startup" over the whole python3 process (start, reading the
// rows, writing). Both files are compared once, so both timed the real work.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Classes/Tracks/QOTrack.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "Classes/Tracks/TrackKeys.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVCHistorySessionCSVExportOperation.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace mixlo;
using Clock = std::chrono::steady_clock;

constexpr int kTracks = 5000;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class BenchSession : public Object, public PVMediaHistorySession {
    MIXLO_OBJECT(BenchSession)
public:
    std::vector<Ref<Object>> tracks;
    std::string name() const override { return "Set"; }
    std::string fileName() const override { return "Set"; }
    std::vector<Ref<Object>> historySessionTracks() override { return tracks; }
    void setName(const std::string&) override {}
    bool validateName(const std::string&) const override { return false; }
};
MIXLO_DEFINE_CLASS(BenchSession, Object) {}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

constexpr const char* kPythonWriter = R"(import csv, json, sys, time
rows = json.load(open(sys.argv[1], encoding='utf-8'))
def guard(field):
    return "'" + field if field[:1] in ('=', '+', '-', '@') else field
start = time.perf_counter()
with open(sys.argv[2], 'w', encoding='utf-8', newline='') as out:
    writer = csv.writer(out, quoting=csv.QUOTE_ALL, lineterminator='\n')
    writer.writerow(['Name', 'Artist', 'URL', 'Start Time', 'Deck'])
    for row in rows:
        writer.writerow([guard(field) for field in row])
print(time.perf_counter() - start)
)";

struct Fixture {
    const TempFolder& folder = TempFolder::forProgram();
    Ref<BenchSession> session = make<BenchSession>();
    Fixture() {
        ::setenv("MIXLO_HOME", (folder / "home").c_str(), 1);
        std::string json = "[";
        for (int n = 0; n < kTracks; ++n) {
            const std::string path =
                "/music/Artist " + std::to_string(n % 50) + "/track, \"" + std::to_string(n) + "\".wav";
            Ref<QOTrack> track =
                QOTrackFactory::trackForMediaObject(Value(make<QUCFileSystemMediaObject>(Url::fileURL(path), nullptr)));
            track->setAttribute(kTrackPlaybackStartTimeKey, Value(Date{1456866309.0 + 180.0 * n}));
            track->setAttribute(kTrackPlaybackDeckNumberKey, Value(std::int64_t{1 + n % 2}));
            session->tracks.push_back(track);
            // Python's rows: the fields as the export reads them, before quoting.
            const std::string line = PVCHistorySessionCSVExportOperation::lineForTrack(*track);
            json += n ? ",[" : "[";
            std::size_t at = 1, field = 0;
            while (at < line.size()) {
                std::string value;
                for (; at < line.size(); ++at) {
                    if (line[at] == '"' && line[at + 1] == '"') {
                        value += '"';
                        ++at;
                    } else if (line[at] == '"') {
                        break;
                    } else {
                        value += line[at];
                    }
                }
                if (!value.empty() && value[0] == '\'') value.erase(0, 1);  // Python adds its own guard
                json += (field++ ? "," : "") + jsonString(value);
                at += 3;  // past `","`
            }
            json += "]";
        }
        json += "]";
        std::ofstream(folder / "rows.json") << json;
        std::ofstream(folder / "writer.py") << kPythonWriter;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_HistoryCSVExportAgainstPythonCsv(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string ours = f.folder / "ours.csv", theirs = f.folder / "python.csv", timing = f.folder / "timing";
    double spent = 0, pythonWriting = 0, pythonProcess = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto operation = make<PVCHistorySessionCSVExportOperation>(f.session, Url::fileURL(ours));
        operation->start();
        spent += secondsSince(start);
        if (operation->error()) state.SkipWithError("the export failed");

        start = Clock::now();
        const pid_t pid = test::spawnProcess({"python3", f.folder / "writer.py", f.folder / "rows.json", theirs},
                                             {timing, "", false});
        const std::optional<int> status = test::waitForExit(pid, 120.0);
        pythonProcess += secondsSince(start);
        if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) state.SkipWithError("python3 failed");
        pythonWriting += std::stod(readFile(timing));
    }
    if (readFile(ours) != readFile(theirs)) state.SkipWithError("the two files differ");
    const auto n = static_cast<double>(state.iterations());
    state.counters["tracks"] = kTracks;
    state.counters["ours_ms"] = 1000.0 * spent / n;
    state.counters["python_write_ms"] = 1000.0 * pythonWriting / n;
    state.counters["python_process_ms"] = 1000.0 * pythonProcess / n;
    state.counters["ratio"] = pythonWriting > 0 ? spent / pythonWriting : 0.0;
    state.counters["ratio_with_startup"] = pythonProcess > 0 ? spent / pythonProcess : 0.0;
}
BENCHMARK(BM_HistoryCSVExportAgainstPythonCsv)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
