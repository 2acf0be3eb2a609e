// SPDX-License-Identifier: GPL-3.0-or-later
// The file search's first page on a library of 100 000 tracks shaped like a
// real one (Zipf-distributed words, popular artists, a few broad genres), by
// kind of query as the search field sends them: one to three letters, an
// artist's word, a genre, a title word, two words, numbers. Each kind's p99
// is set against the keystroke limit of 10 ms; the whole list (the count that
// follows the page) is timed beside it and must begin with the page. Where
// every word is long enough for the trigram index, the page is also timed
// beside the plain ranked SQLite query that would give it (join, ORDER BY
// rank and path, LIMIT), in CPU time of the calling thread, steadier than
// wall time on a loaded machine.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <random>

#include "platform/media/MediaIndex.h"
#include "platform/media/MediaIndexRows.h"
#include "platform/media/MediaText.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace mixlo;

constexpr int kTracks = 100000;
constexpr std::size_t kFirstPage = 100;
constexpr double kLimitUs = 10000;
constexpr int kRepeats = 3;

// Pseudo-words from syllables, so that trigrams are shared as in real names.
std::string makeWord(std::mt19937_64& random) {
    static const char* syllables[] = {"ka", "lo", "mi", "ra", "ne",  "to", "sa",  "vel", "dor", "an", "ber", "lin",
                                      "ta", "ri", "mo", "el", "son", "ga", "ven", "ti",  "cro", "be", "ul",  "ster",
                                      "qu", "ix", "zu", "po", "dre", "am", "ly",  "no",  "es",  "ha", "ju",  "fi"};
    std::string word;
    int parts = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < parts; ++i) word += syllables[random() % std::size(syllables)];
    return word;
}

// An index into n ranks drawn with Zipf's law (exponent 1).
struct Zipf {
    std::vector<double> cumulative;
    explicit Zipf(std::size_t n) {
        double sum = 0;
        for (std::size_t i = 1; i <= n; ++i) cumulative.push_back(sum += 1.0 / static_cast<double>(i));
        for (auto& c : cumulative) c /= sum;
    }
    std::size_t operator()(std::mt19937_64& random) const {
        double u = std::uniform_real_distribution<double>(0, 1)(random);
        return static_cast<std::size_t>(std::lower_bound(cumulative.begin(), cumulative.end(), u) - cumulative.begin());
    }
};

const char* kGenres[] = {"house",   "techno",    "deep house", "tech house", "drum and bass", "hip hop",
                         "pop",     "trance",    "disco",      "funk",       "soul",          "rock",
                         "electro", "minimal",   "dubstep",    "garage",     "jazz",          "reggae",
                         "ambient", "breakbeat", "latin",      "afro house", "r&b",           "downtempo"};

struct Library {
    TempFolder folder;
    std::unique_ptr<MediaIndex> index;
    std::vector<std::string> vocabulary, artists;

    Library() {
        Ref<Error> error;
        index = MediaIndex::open(folder / "MediaIndex.sqlite", &error);
        index->addRoot("/music", MediaRootKind::Music);
        std::mt19937_64 random(59);
        for (int i = 0; i < 5000; ++i) vocabulary.push_back(makeWord(random));
        Zipf words(vocabulary.size()), artistRank(6000), genre(std::size(kGenres));
        for (int i = 0; i < 6000; ++i)
            artists.push_back(vocabulary[words(random)] + (random() % 2 ? " " + vocabulary[random() % 5000] : ""));
        for (int i = 0; i < kTracks; ++i) {
            std::size_t a = artistRank(random);
            std::string title;
            int n = 1 + static_cast<int>(random() % 3);
            for (int w = 0; w < n; ++w) title += (w ? " " : "") + vocabulary[words(random)];
            if (random() % 7 == 0) title += " (" + vocabulary[words(random)] + " remix)";
            if (random() % 20 == 0) title += " feat. " + artists[artistRank(random)];
            std::string album = vocabulary[words(random)] + (random() % 3 ? "" : " " + vocabulary[words(random)]);
            if (random() % 4 == 0) album += " " + std::to_string(1990 + random() % 36);
            MediaItemRecord r;
            r.persistentID = random();
            r.info.track = static_cast<int>(1 + random() % 14);
            r.name = (r.info.track < 10 ? "0" : "") + std::to_string(r.info.track) + " " + title + ".mp3";
            r.path = "/music/" + artists[a] + "/" + album + "/" + r.name;
            r.device = 1;
            r.inode = static_cast<std::uint64_t>(i) + 1;
            r.size = 3000000 + i;
            r.typeIdentifier = random() % 5 ? "public.mp3" : "public.mpeg-4-audio";
            r.mediaType = 1;
            r.info.title = title;
            r.info.artist = artists[a];
            r.info.album = album;
            r.info.genre = kGenres[genre(random)];
            if (random() % 5 == 0) r.info.comments = "bpm " + std::to_string(90 + random() % 80);
            r.info.duration = 180;
            index->writeRecord(r);
        }
        index->waitUntilIdle(600);
    }
};

Library& library() {
    static Library* l = new Library();
    return *l;
}

// The texts of each kind, as typed.
std::map<std::string, std::vector<std::string>> queryKinds(const Library& l) {
    std::map<std::string, std::vector<std::string>> kinds;
    for (char c = 'a'; c <= 'z'; ++c) kinds["1_letter"].push_back(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c) kinds["1_letter"].push_back(std::string(1, c));
    for (std::size_t i = 0; i < 40; ++i) {
        const std::string& w = l.vocabulary[i * 7 % 200];
        kinds["2_letters"].push_back(w.substr(0, 2));
        kinds["3_letters"].push_back(w.substr(0, 3));
        kinds["title_word"].push_back(l.vocabulary[i * 13 % 400]);
    }
    for (std::size_t i = 0; i < 30; ++i) {
        const std::string& artist = l.artists[i * 11 % 300];
        kinds["artist_word"].push_back(artist.substr(0, artist.find(' ')));
        kinds["two_words"].push_back(l.vocabulary[i % 50] + " " + l.vocabulary[i * 17 % 300]);
        kinds["two_words"].push_back(artist + (artist.find(' ') == std::string::npos ? " " + l.vocabulary[i] : ""));
    }
    for (const char* g : kGenres) kinds["genre"].push_back(g);
    for (const char* g : {"deep h", "tech hou", "drum and", "afro ho"}) kinds["two_words"].push_back(g);
    for (const char* n : {"0",   "1",    "2",    "12",  "19",   "20", "99",  "07", "128", "199",
                          "200", "2015", "2001", "124", "1999", "90", "130", "5",  "44",  "303"})
        kinds["numbers"].push_back(n);
    return kinds;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The request as the file search operation forms it: the music folder as
// scope, the source's content types.
MediaSearchRequest request(const std::string& text, std::size_t limit) {
    MediaSearchRequest r{words(text)};
    r.scopes = {"/music"};
    r.typeIdentifiers = {"public.mp3",        "public.mpeg-4-audio", "com.microsoft.waveform-audio",
                         "public.aiff-audio", "org.xiph.flac",       "org.xiph.ogg-audio"};
    r.limit = limit;
    return r;
}

double threadCpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The peer: the first page as one plain SQLite query over the join of the
// search index and the rows, ranked, read into records; nullopt where a word
// is too short for the trigram index.
std::optional<std::size_t> plainRankedPage(SqliteConnection& db, const std::string& text) {
    std::string match;
    for (const auto& word : words(text)) {
        std::string folded = foldText(word);
        if (folded.size() < 3) return std::nullopt;
        match += (match.empty() ? "" : " AND ") +
                 std::string("{name_fold title_fold comments_fold album_fold artist_fold genre_fold} : \"") + folded +
                 "\"";
    }
    MediaSearchRequest r = request(text, kFirstPage);
    std::string types;
    for (std::size_t i = 0; i < r.typeIdentifiers.size(); ++i) types += i ? ", ?" : "?";
    SqliteStatement select = db.prepare("SELECT " + std::string(media_index::kItemColumns) +
                                        " FROM items JOIN items_search ON items_search.rowid = items.id WHERE "
                                        "items_search MATCH ? AND items.path >= ? AND items.path < ? AND "
                                        "items.type_identifier IN (" +
                                        types + ") ORDER BY bm25(items_search), items.path LIMIT 100");
    select.bindText(1, match).bindBlob(2, "/music/").bindBlob(3, "/music0");
    for (std::size_t i = 0; i < r.typeIdentifiers.size(); ++i)
        select.bindText(4 + static_cast<int>(i), r.typeIdentifiers[i]);
    std::size_t rows = 0;
    while (select.step()) rows += !media_index::rowToRecord(select).path.empty();
    return rows;
}

double percentile(std::vector<double> times, double p) {
    std::sort(times.begin(), times.end());
    return times[static_cast<std::size_t>(static_cast<double>(times.size() - 1) * p)];
}

void BM_SearchByKind(benchmark::State& state, std::string kind) {
    auto& l = library();
    auto texts = queryKinds(l)[kind];
    SqliteConnection peer;
    peer.open(l.index->path(), true);
    std::vector<double> page, whole, pageCpu, peeredCpu, plainCpu;
    double hits = 0, mostHits = 0;
    bool samePage = true;
    for (auto _ : state) {
        for (const auto& text : texts) {
            auto full = l.index->search(request(text, 0));
            for (int repeat = 0; repeat < kRepeats; ++repeat) {
                auto start = std::chrono::steady_clock::now();
                double cpu = threadCpuMicroseconds();
                auto first = l.index->search(request(text, kFirstPage));
                pageCpu.push_back(threadCpuMicroseconds() - cpu);
                page.push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
                cpu = threadCpuMicroseconds();
                auto plain = plainRankedPage(peer, text);
                if (plain) {
                    plainCpu.push_back(threadCpuMicroseconds() - cpu);
                    peeredCpu.push_back(pageCpu.back());
                }
                if (plain && *plain != first.size()) samePage = false;
                if (repeat) continue;
                std::size_t n = std::min(full.size(), kFirstPage);
                samePage = samePage && first.size() == n &&
                           std::equal(first.begin(), first.end(), full.begin(),
                                      [](const auto& a, const auto& b) { return a.persistentID == b.persistentID; });
            }
            auto start = std::chrono::steady_clock::now();
            auto found = static_cast<double>(l.index->search(request(text, 0)).size());
            hits += found;
            mostHits = std::max(mostHits, found);
            whole.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    if (!samePage) state.SkipWithError("a first page differs from the start of the whole list");
    double p99 = percentile(page, 0.99);
    state.counters["first_page_p50_us"] = percentile(page, 0.5);
    state.counters["first_page_p99_us"] = p99;
    state.counters["limit_us"] = kLimitUs;
    state.counters["ratio_p99_vs_limit"] = p99 / kLimitUs;
    state.counters["first_page_cpu_p99_us"] = percentile(pageCpu, 0.99);
    if (!plainCpu.empty()) {
        state.counters["plain_ranked_cpu_p99_us"] = percentile(plainCpu, 0.99);
        state.counters["ratio_cpu_p99_vs_plain"] = percentile(peeredCpu, 0.99) / percentile(plainCpu, 0.99);
    }
    state.counters["whole_list_p99_us"] = percentile(whole, 0.99);
    state.counters["hits_avg_pct"] = 100 * hits / static_cast<double>(texts.size()) / kTracks;
    state.counters["hits_max_pct"] = 100 * mostHits / kTracks;
}

BENCHMARK_CAPTURE(BM_SearchByKind, one_letter, "1_letter")->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchByKind, two_letters, "2_letters")->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchByKind, three_letters, "3_letters")->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchByKind, artist_word, "artist_word")->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchByKind, genre, "genre")->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchByKind, title_word, "title_word")->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchByKind, two_words, "two_words")->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchByKind, numbers, "numbers")->Iterations(1)->UseRealTime();

}  // namespace
