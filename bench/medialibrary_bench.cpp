// SPDX-License-Identifier: GPL-3.0-or-later
// The media index: full scans and rescans of a folder of small tagged files
// against a bare single-threaded TagLib loop (rate and CPU per file), a
// hostile folder against the clean one, and query latency on 100 000 rows
// beside SQLite's plain queries.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/media/MediaIndex.h"
#include "platform/media/MediaIndexRows.h"
#include "tests/support/HostileMusicFolder.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace mixlo;
namespace fs = std::filesystem;

constexpr int kFilesPerFormat = 2000;
const char* kFormats[] = {"mp3", "m4a", "flac", "ogg", "wav"};

// CPU seconds this process has used, every thread.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// 10 000 files: one ffmpeg seed per format, copied and tagged with TagLib. Made once.
const std::string& musicFolder() {
    static const std::string folder = [] {
        std::string music = TempFolder::forProgram() / "Music";
        for (const char* ext : kFormats) {
            std::string seed = TempFolder::forProgram() / (std::string("seed.") + ext);
            std::string codec = std::string(ext) == "mp3"   ? "-c:a libmp3lame"
                                : std::string(ext) == "m4a" ? "-c:a aac"
                                : std::string(ext) == "ogg" ? "-c:a libvorbis"
                                                            : "";
            std::string command =
                "ffmpeg -nostdin -v error -y -f lavfi -i sine=duration=0.5 -ac 1 " + codec + " '" + seed + "'";
            if (std::system(command.c_str()) != 0) std::abort();
            for (int i = 0; i < kFilesPerFormat; ++i) {
                std::string dir = music + "/" + ext + "/" + std::to_string(i / 100);
                fs::create_directories(dir);
                std::string path = dir + "/track " + std::to_string(i) + "." + ext;
                fs::copy_file(seed, path, fs::copy_options::overwrite_existing);
                TagLib::FileRef file(path.c_str());
                TagLib::PropertyMap map;
                map.replace("TITLE", TagLib::StringList(TagLib::String("Title " + std::to_string(i))));
                map.replace("ARTIST", TagLib::StringList(TagLib::String("Artist " + std::to_string(i % 97))));
                map.replace("ALBUM", TagLib::StringList(TagLib::String("Album " + std::to_string(i % 211))));
                map.replace("GENRE", TagLib::StringList(TagLib::String("Genre " + std::to_string(i % 13))));
                map.replace("BPM", TagLib::StringList(TagLib::String(std::to_string(80 + i % 90))));
                file.file()->setProperties(map);
                file.save();
            }
        }
        return music;
    }();
    return folder;
}

std::vector<std::string> allFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(musicFolder()))
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    return files;
}

struct BareTagLib {
    double seconds, cpuSeconds;
    std::size_t files;
};

// A single-threaded TagLib loop reading tags and audio properties: the floor.
// Timed again beside every scan, so both see the same load on a shared machine.
BareTagLib bareTagLib() {
    static const std::vector<std::string> files = [] {
        auto all = allFiles();
        for (const auto& f : all) TagLib::FileRef warm(f.c_str());  // page cache
        return all;
    }();
    auto start = std::chrono::steady_clock::now();
    double cpu = processCpuSeconds();
    std::size_t seen = 0;
    for (const auto& f : files) {
        TagLib::FileRef file(f.c_str(), true);
        if (!file.isNull() && file.tag() && file.audioProperties()) seen += file.tag()->title().size() > 0;
    }
    benchmark::DoNotOptimize(seen);
    if (seen != files.size()) std::abort();
    return BareTagLib{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                      processCpuSeconds() - cpu, files.size()};
}

struct ScanFigures {
    double seconds, cpuSeconds;
    std::size_t items;
};

// A first scan of `folder` into a new index.
ScanFigures fullScan(const std::string& folder, unsigned readers) {
    TempFolder db;
    Ref<Error> error;
    auto index = MediaIndex::open(db / "MediaIndex.sqlite", &error, readers);
    index->addRoot(folder, MediaRootKind::Music);
    auto start = std::chrono::steady_clock::now();
    double cpu = processCpuSeconds();
    index->rescanAll();
    index->waitUntilIdle(600);
    ScanFigures figures{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                        processCpuSeconds() - cpu, index->itemCount()};
    return figures;
}

double loadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

void BM_FullScan(benchmark::State& state) {
    const std::string& music = musicFolder();
    unsigned readers = state.range(0) ? static_cast<unsigned>(state.range(0)) : std::thread::hardware_concurrency();
    ScanFigures total{0, 0, 0};
    BareTagLib bare{0, 0, 0};
    for (auto _ : state) {
        BareTagLib floor = bareTagLib();
        bare.seconds += floor.seconds;
        bare.cpuSeconds += floor.cpuSeconds;
        bare.files += floor.files;
        ScanFigures scan = fullScan(music, readers);
        if (scan.items != std::size(kFormats) * kFilesPerFormat) state.SkipWithError("not every file was indexed");
        state.SetIterationTime(scan.seconds);
        total.seconds += scan.seconds;
        total.cpuSeconds += scan.cpuSeconds;
        total.items += scan.items;
    }
    double rate = static_cast<double>(total.items) / total.seconds;
    double cpuMs = total.cpuSeconds * 1000 / static_cast<double>(total.items);
    double bareRate = static_cast<double>(bare.files) / bare.seconds;
    double bareCpuMs = bare.cpuSeconds * 1000 / static_cast<double>(bare.files);
    state.counters["readers"] = readers;
    state.counters["files_per_s"] = rate;
    state.counters["bare_taglib_files_per_s"] = bareRate;
    state.counters["ratio"] = rate / bareRate;
    state.counters["cpu_ms_per_file"] = cpuMs;
    state.counters["bare_taglib_cpu_ms_per_file"] = bareCpuMs;
    state.counters["cpu_ratio"] = cpuMs / bareCpuMs;
    state.counters["load_average"] = loadAverage();
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_FullScan)->Arg(2)->Arg(0)->Iterations(3)->Unit(benchmark::kSecond)->UseManualTime();

// A folder of as many entries full of damaged files, special files and link
// loops against the clean folder, scanned in the same run.
void BM_HostileScan(benchmark::State& state) {
    static const std::string hostile = [] {
        std::string folder = TempFolder::forProgram() / "Hostile";
        mixlo::test::makeHostileMusicFolder(folder, static_cast<int>(std::size(kFormats)) * kFilesPerFormat);
        return folder;
    }();
    const std::string& clean = musicFolder();
    unsigned readers = std::thread::hardware_concurrency();
    double hostileSeconds = 0, cleanSeconds = 0;
    for (auto _ : state) {
        hostileSeconds += fullScan(hostile, readers).seconds;
        cleanSeconds += fullScan(clean, readers).seconds;
    }
    state.counters["hostile_s"] = hostileSeconds / static_cast<double>(state.iterations());
    state.counters["clean_s"] = cleanSeconds / static_cast<double>(state.iterations());
    state.counters["ratio"] = hostileSeconds / cleanSeconds;
    state.counters["load_average"] = loadAverage();
}
BENCHMARK(BM_HostileScan)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_RescanUnchanged(benchmark::State& state) {
    TempFolder db;
    Ref<Error> error;
    auto index = MediaIndex::open(db / "MediaIndex.sqlite", &error);
    index->addRoot(musicFolder(), MediaRootKind::Music);
    index->rescanAll();
    index->waitUntilIdle(600);
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        index->rescanAll();
        index->waitUntilIdle(600);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["files_per_s"] =
        static_cast<double>(index->itemCount()) * static_cast<double>(state.iterations()) / seconds;
    state.counters["rescan_ms"] = seconds * 1000 / static_cast<double>(state.iterations());
    state.counters["load_average"] = loadAverage();
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_RescanUnchanged)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100 000 synthetic rows through the writer's record interface. Titles hold
// one of 100 words of four letters (about 1 % of rows each) and a two-letter word.
struct QueryIndex {
    TempFolder folder;
    std::unique_ptr<MediaIndex> index;
    std::vector<std::uint64_t> ids;
    std::vector<std::string> words;

    QueryIndex() {
        Ref<Error> error;
        index = MediaIndex::open(folder / "MediaIndex.sqlite", &error);
        std::mt19937_64 random(2024);
        for (int w = 0; w < 100; ++w) {
            std::string word;
            for (int c = 0; c < 4; ++c) word += static_cast<char>('a' + random() % 26);
            words.push_back(word);
        }
        for (int i = 0; i < 100000; ++i) {
            MediaItemRecord r;
            r.persistentID = random();
            r.path = "/music/" + std::to_string(i / 1000) + "/file " + std::to_string(i) + ".mp3";
            r.name = "file " + std::to_string(i) + ".mp3";
            r.device = 1;
            r.inode = static_cast<std::uint64_t>(i) + 1;
            r.size = 1000 + i;
            r.typeIdentifier = "public.mp3";
            r.mediaType = 1;
            r.info.title = words[random() % 100] + " " + std::string(1, static_cast<char>('a' + random() % 26)) +
                           static_cast<char>('a' + random() % 26) + " number " + std::to_string(i);
            r.info.artist = "Artist " + std::to_string(random() % 2000);
            r.info.album = "Album " + std::to_string(random() % 8000);
            r.info.genre = "Genre " + std::to_string(random() % 40);
            r.info.duration = 180;
            index->writeRecord(r);
            ids.push_back(r.persistentID);
        }
        index->waitUntilIdle(600);
    }
};

QueryIndex& queryIndex() {
    static QueryIndex* index = new QueryIndex();
    return *index;
}

template <class Query>
void latencies(benchmark::State& state, int runs, Query query) {
    std::vector<double> times;
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            auto start = std::chrono::steady_clock::now();
            query(i);
            times.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["p50_us"] = times[times.size() / 2];
    state.counters["p99_us"] = times[times.size() * 99 / 100];
}

// The percentiles of `times` in microseconds, sorted in place.
std::pair<double, double> percentiles(std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 99 / 100]};
}

// Reports the percentiles of `times` as "<name>_p50_us" and "<name>_p99_us"; returns the p99.
double reportPercentiles(benchmark::State& state, const std::string& name, std::vector<double>& times) {
    auto [p50, p99] = percentiles(times);
    state.counters[name + "_p50_us"] = p50;
    state.counters[name + "_p99_us"] = p99;
    return p99;
}

// The peer: the plain query a search would be without the trigram index, a
// LIKE over every folded column, read into records the same way.
std::size_t likeSearch(SqliteConnection& db, const std::string& word) {
    static const char* columns[] = {"name_fold",  "title_fold",  "comments_fold",
                                    "album_fold", "artist_fold", "genre_fold"};
    std::string where;
    for (const char* column : columns) where += std::string(where.empty() ? "" : " OR ") + column + " LIKE ?";
    SqliteStatement select = db.prepare("SELECT " + std::string(media_index::kItemColumns) + " FROM items WHERE " +
                                        where + " ORDER BY items.path");
    for (int i = 1; i <= 6; ++i) select.bindText(i, "%" + word + "%");
    std::size_t rows = 0;
    while (select.step()) rows += !media_index::rowToRecord(select).path.empty();
    return rows;
}

// One keystroke of typing a word: the first `range(0)` letters of each of the
// 100 title words (4: the whole word). What the search shows at once is its
// first page (`kFirstPage` hits); the whole list follows. Both beside the
// plain LIKE query on the same file in the same run, which must find the
// same rows.
constexpr std::size_t kFirstPage = 100;

void BM_SearchKeystroke(benchmark::State& state) {
    auto& q = queryIndex();
    auto letters = static_cast<std::size_t>(state.range(0));
    SqliteConnection peer;
    peer.open(q.index->path(), true);
    std::vector<double> page, whole, plain;
    std::size_t found = 0, peerFound = 0, queries = 0;
    bool pagesFull = true;
    for (auto _ : state) {
        for (const auto& word : q.words) {
            std::string typed = word.substr(0, letters);
            MediaSearchRequest request{{typed}};
            request.limit = kFirstPage;
            auto start = std::chrono::steady_clock::now();
            std::size_t first = q.index->search(request).size();
            auto paged = std::chrono::steady_clock::now();
            std::size_t all = q.index->search({{typed}}).size();
            auto middle = std::chrono::steady_clock::now();
            peerFound += likeSearch(peer, typed);
            auto end = std::chrono::steady_clock::now();
            found += all;
            pagesFull = pagesFull && first == std::min(all, kFirstPage);
            page.push_back(std::chrono::duration<double, std::micro>(paged - start).count());
            whole.push_back(std::chrono::duration<double, std::micro>(middle - paged).count());
            plain.push_back(std::chrono::duration<double, std::micro>(end - middle).count());
            ++queries;
        }
    }
    if (found != peerFound || !pagesFull) state.SkipWithError("the search and the LIKE query found different rows");
    double p99 = reportPercentiles(state, "first_page", page);
    reportPercentiles(state, "whole_list", whole);
    state.counters["ratio_p99_like_vs_first_page"] = reportPercentiles(state, "like", plain) / p99;
    state.counters["rows_found_avg"] = static_cast<double>(found) / static_cast<double>(queries);
    state.counters["database_MiB"] = static_cast<double>(fs::file_size(q.index->path())) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SearchKeystroke)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Iterations(1)->UseRealTime();

// The worst keystroke: one or two characters that no row holds, so the
// first page is never filled: a walk in path order would read every row
// (beside LIKE).
void BM_SearchShortWordNowhere(benchmark::State& state) {
    auto& q = queryIndex();
    SqliteConnection peer;
    peer.open(q.index->path(), true);
    const char* words[] = {"9q", "8x", "7z", "6w", "5v", "#", "~", "q9", "x8", "\\"};
    std::vector<double> page, plain;
    std::size_t found = 0;
    for (auto _ : state) {
        for (int run = 0; run < 10; ++run) {
            for (const char* word : words) {
                MediaSearchRequest request{{word}};
                request.limit = kFirstPage;
                auto start = std::chrono::steady_clock::now();
                found += q.index->search(request).size();
                auto middle = std::chrono::steady_clock::now();
                found += likeSearch(peer, word);
                auto end = std::chrono::steady_clock::now();
                page.push_back(std::chrono::duration<double, std::micro>(middle - start).count());
                plain.push_back(std::chrono::duration<double, std::micro>(end - middle).count());
            }
        }
    }
    if (found != 0) state.SkipWithError("a word meant to match nothing matched");
    double p99 = reportPercentiles(state, "first_page", page);
    state.counters["ratio_p99_like_vs_first_page"] = reportPercentiles(state, "like", plain) / p99;
}
BENCHMARK(BM_SearchShortWordNowhere)->Iterations(1)->UseRealTime();

void BM_SearchThreeWords(benchmark::State& state) {
    auto& q = queryIndex();
    latencies(state, 200, [&](int i) {
        auto at = static_cast<std::size_t>(i);
        benchmark::DoNotOptimize(
            q.index->search({{q.words[at % 100], q.words[(at + 1) % 100], q.words[(at + 2) % 100]}}));
    });
}
BENCHMARK(BM_SearchThreeWords)->Iterations(1)->UseRealTime();

void BM_ItemByID(benchmark::State& state) {
    auto& q = queryIndex();
    latencies(state, 5000, [&](int i) {
        benchmark::DoNotOptimize(q.index->item(q.ids[static_cast<std::size_t>(i) * 13 % q.ids.size()]));
    });
}
BENCHMARK(BM_ItemByID)->Iterations(1)->UseRealTime();

// The album or artist list of every track as the library lists it (grouped
// in SQL, no items read), beside the same grouping read by SQLite from the
// table without the name index and beside the old list that read every item;
// then opening one group. All must find the same groups and counts.
void BM_GroupingList(benchmark::State& state) {
    auto& q = queryIndex();
    bool albums = state.range(0) == 0;
    MediaGrouping grouping = albums ? MediaGrouping::Album : MediaGrouping::Artist;
    std::string column = albums ? "album" : "artist";
    SqliteConnection peer;
    peer.open(q.index->path(), true);
    std::vector<double> ours, plain, everyItem, open;
    std::size_t groups = 0, items = 0, peerGroups = 0, peerItems = 0, fullItems = 0;
    for (auto _ : state) {
        for (int run = 0; run < 20; ++run) {
            auto start = std::chrono::steady_clock::now();
            auto list = q.index->groups(grouping, {});
            auto middle = std::chrono::steady_clock::now();
            SqliteStatement select = peer.prepare("SELECT " + column + "_id, min(" + column +
                                                  "), count(*) FROM items NOT INDEXED GROUP BY " + column + "_fold, " +
                                                  column + "_id ORDER BY " + column + "_fold, " + column + "_id");
            peerGroups = 0;
            while (select.step()) {
                ++peerGroups;
                peerItems += static_cast<std::size_t>(select.integer(2)) + select.text(1).empty();
            }
            auto end = std::chrono::steady_clock::now();
            groups = list.size();
            for (const auto& g : list) items += g.count;
            ours.push_back(std::chrono::duration<double, std::micro>(middle - start).count());
            plain.push_back(std::chrono::duration<double, std::micro>(end - middle).count());
            auto opened = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(q.index->groupItems(
                grouping, list[static_cast<std::size_t>(run) * 7919 % list.size()].persistentID, {}));
            open.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - opened).count());
            if (run < 3) {
                auto full = std::chrono::steady_clock::now();
                for (const auto& c : q.index->collections(grouping, {})) fullItems += c.items.size();
                everyItem.push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - full).count());
            }
        }
    }
    if (items != peerItems || groups != peerGroups || items == 0 || fullItems * ours.size() != items * 3)
        state.SkipWithError("the group list and the plain query differ");
    state.SetLabel(albums ? "albums" : "artists");
    double p99 = reportPercentiles(state, "list", ours);
    state.counters["ratio_p99_plain_vs_ours"] = reportPercentiles(state, "plain_group_by", plain) / p99;
    reportPercentiles(state, "every_item_list", everyItem);
    reportPercentiles(state, "open_group", open);
    state.counters["groups"] = static_cast<double>(groups);
    state.counters["items"] = static_cast<double>(items) / static_cast<double>(ours.size());
}
BENCHMARK(BM_GroupingList)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime();

}  // namespace
