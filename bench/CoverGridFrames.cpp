// SPDX-License-Identifier: GPL-3.0-or-later
// A grid of 1 000 songs, each file with a cover of its own (600x600, every
// other one a JPEG, the rest PNGs, drawn by the benchmark), headless at
// 1280x800 points at scale 1 (and 2048x1536 pixels at scale 2):
// - frames while the grid is flung and left to coast, or wheeled a notch a
//   frame, with the artwork worker decoding beside them; the run loop's
//   posted work (the decoded covers reaching their tiles) is part of each
//   frame, and frames keep a 60 Hz pace (the wait untimed). Against the
//   flat-paint floor of the same run. Also reported: the
//   decodes made on the main thread (the decoder's per-thread counter; 0 is
//   the rule) and on all threads (the real work), and the frames from a tile
//   entering the view to its cover showing;
// - one cover read and decoded to a tile's size by the library against
//   TagLib's picture read and the bare decoder (libjpeg or cairo's PNG
//   reader) with one scaled cairo paint, on the same file in the same run;
// - the resident memory grown over 60 s of wheeling after one pass over the
//   whole grid.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <jpeglib.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "Classes/LibraryScreens/PVMediaSongsViewController.h"
#include "Classes/LibraryScreens/PVTMediaItemCollectionViewCell.h"
#include "Classes/LibraryScreens/SongArtworkLoader.h"
#include "bench/ArtworkDecodes.h"
#include "bench/LibraryScreensStage.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/ProcessMemory.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace mixlo;
using bench::Clock;

constexpr int kCovers = 1000;
constexpr int kCoverSide = 600;

// A picture of its own for cover `n`: a diagonal gradient in colours taken
// from n with n-dependent discs over it, so no two covers share their bytes.
cairo_surface_t* drawCover(int n) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCoverSide, kCoverSide);
    cairo_t* cr = cairo_create(surface);
    const double r = (n * 37 % 256) / 255.0, g = (n * 91 % 256) / 255.0, b = (n * 53 % 256) / 255.0;
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, kCoverSide, kCoverSide);
    cairo_pattern_add_color_stop_rgb(gradient, 0, r, g, b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 1 - r, 1 - g, 1 - b);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    for (int k = 0; k < 3 + n % 7; ++k) {
        cairo_set_source_rgba(cr, (k * 71 % 256) / 255.0, b, r, 0.6);
        cairo_arc(cr, (n * 13 + k * 97) % kCoverSide, (n * 29 + k * 61) % kCoverSide, 40 + (n + k) % 90, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

std::string pngBytes(cairo_surface_t* surface) {
    std::string out;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    return out;
}

std::string jpegBytes(cairo_surface_t* surface) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = kCoverSide;
    c.image_height = kCoverSide;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<unsigned char> row(kCoverSide * 3);
    while (c.next_scanline < c.image_height) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(pixels + std::size_t(c.next_scanline) * stride);
        for (int x = 0; x < kCoverSide; ++x) {
            row[x * 3] = (from[x] >> 16) & 0xff;
            row[x * 3 + 1] = (from[x] >> 8) & 0xff;
            row[x * 3 + 2] = from[x] & 0xff;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

bool isJpegCover(int n) { return n % 2 == 0; }

// One library of the 1 000 songs for the whole program: copies of one short
// MP3, each tagged with its own cover.
struct CoverSongs {
    TempFolder folder;
    Ref<MusicLibrary> library;

    CoverSongs() {
        const std::string seed = folder / "seed.mp3";
        test::makeMediaFile(seed, 1);
        std::filesystem::create_directories(folder / "songs");
        Ref<Error> error;
        library = MusicLibrary::open(folder / "MediaIndex.sqlite", {}, &error);
        if (!library) return;
        for (int n = 0; n < kCovers; ++n) {
            MediaItemRecord record;
            record.persistentID = std::uint64_t(1 + n);
            record.name = std::to_string(n) + ".mp3";
            record.path = folder / ("songs/" + record.name);
            std::filesystem::copy_file(seed, record.path);
            cairo_surface_t* cover = drawCover(n);
            const std::string bytes = isJpegCover(n) ? jpegBytes(cover) : pngBytes(cover);
            cairo_surface_destroy(cover);
            TagLib::MPEG::File file(record.path.c_str());
            auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
            frame->setMimeType(isJpegCover(n) ? "image/jpeg" : "image/png");
            frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
            frame->setPicture(TagLib::ByteVector(bytes.data(), unsigned(bytes.size())));
            file.ID3v2Tag(true)->addFrame(frame);
            file.save();
            record.typeIdentifier = "public.mp3";
            record.mediaType = 1;
            record.info.title = "Song " + std::to_string(n);
            record.info.artist = "Artist " + std::to_string(n % 97);
            record.info.album = "Album " + std::to_string(n);
            record.info.duration = 1;
            record.info.hasArtwork = true;
            library->index().writeRecord(record);
        }
        if (!library->index().waitUntilIdle(120)) library = nullptr;
    }
    static CoverSongs& shared() {
        static CoverSongs made;
        return made;
    }
};

// Frames from a tile entering the view to its cover showing. A tile enters
// with the style's placeholder (a picture of the tile's size too); it counts
// as covered once it shows another picture.
class CoverArrivals {
public:
    explicit CoverArrivals(CollectionView& grid) : grid_(grid) { previous_ = grid_.indexPathsForVisibleItems(); }
    void afterFrame() {
        ++frame_;
        const std::vector<IndexPath> visible = grid_.indexPathsForVisibleItems();
        std::vector<Waiting> still;
        for (const IndexPath& path : visible) {
            auto waiting =
                std::find_if(waiting_.begin(), waiting_.end(), [&](const auto& w) { return w.path == path; });
            if (waiting != waiting_.end()) {
                if (imageOf(path) != waiting->placeholder)
                    frames_.push_back(double(frame_ - waiting->since));
                else
                    still.push_back(*waiting);
            } else if (std::find(previous_.begin(), previous_.end(), path) == previous_.end()) {
                still.push_back({path, frame_, imageOf(path)});
            }
        }
        left_ += int(waiting_.size()) - int(std::count_if(waiting_.begin(), waiting_.end(), [&](const auto& w) {
                     return std::find(visible.begin(), visible.end(), w.path) != visible.end();
                 }));
        waiting_ = std::move(still);
        previous_ = visible;
    }
    void report(benchmark::State& state) const {
        state.counters["cover_frames_median"] = bench::percentile(frames_, 0.5);
        state.counters["cover_frames_p99"] = bench::percentile(frames_, 0.99);
        state.counters["covers_arrived"] = double(frames_.size());
        state.counters["left_before_cover"] = left_;
        if (frames_.empty()) state.SkipWithError("no tile entered the view and got its cover");
    }

private:
    struct Waiting {
        IndexPath path;
        long since;
        const Image* placeholder;
    };
    const Image* imageOf(IndexPath path) const {
        auto* cell = dynamic_cast<PVTMediaItemCollectionViewCell*>(grid_.cellForItem(path));
        return cell ? cell->imageView().image().get() : nullptr;
    }

    CollectionView& grid_;
    long frame_ = 0;
    int left_ = 0;
    std::vector<IndexPath> previous_;
    std::vector<Waiting> waiting_;
    std::vector<double> frames_;
};

// The main thread's processor time: a frame's own work, apart from the time
// the thread waited for a processor on a loaded machine.
double mainThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs what the run loop holds (covers posted by the worker) without advancing its clock.
void runPosted() {
    while (RunLoop::main().runOnce() > 0) {
    }
}

// Holds the next frame back to the display's 60 Hz pace (untimed), so the
// worker gets the real time a frame leaves it and the frames to a cover are a
// screen's frames.
void paceFrom(Clock::time_point frameStart) {
    std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
}

struct CoverGrid {
    bench::LibraryScreensStage stage;
    Ref<PVMediaSongsViewController> screen;
    CollectionView* grid = nullptr;
    Point inside;  // a window point over the grid, taken before it scrolls

    explicit CoverGrid(benchmark::State& state) : stage(state) {
        UserDefaults::standard().setObject(Value(std::int64_t(1)), kPVMediaSongsContentLayoutKey);
        screen = make<PVMediaSongsViewController>(CoverSongs::shared().library);
        stage.window->setRootViewController(screen);
        while (screen->dataSource().state() != PVMediaDataSource::StateLoaded) {
            if (RunLoop::main().runOnce() == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        stage.settle();
        grid = screen->collectionView();
        if (grid && grid->isHidden()) grid = nullptr;
        if (grid) inside = grid->convertPoint({300, 300}, nullptr);
    }
    ~CoverGrid() {
        SongArtworkLoader::queue().waitUntilAllOperationsAreFinished();
        runPosted();
        UserDefaults::standard().setObject(Value(std::int64_t(0)), kPVMediaSongsContentLayoutKey);
    }
};

bool ready(benchmark::State& state, const CoverGrid& g) {
    if (!CoverSongs::shared().library) {
        state.SkipWithError("no library of songs with covers");
        return false;
    }
    if (!g.grid) {
        state.SkipWithError("the songs show no grid at this width");
        return false;
    }
    return true;
}

void reportDecodes(benchmark::State& state, std::uint64_t mainBefore, std::uint64_t allBefore) {
    state.counters["main_thread_decodes"] = double(bench::artworkDecodesOnThisThread() - mainBefore);
    const auto all = bench::artworkDecodesInAll() - allBefore;
    state.counters["decodes"] = double(all);
    if (all == 0) state.SkipWithError("no cover was decoded: the frames timed no cover work");
}

// Flung by a finger (300 pt in 0.2 s, untimed) and left to coast; every
// coasting frame is one sample. A fling that ends at an edge turns the next one back.
void CoverGridFling(benchmark::State& state) {
    CoverGrid g(state);
    if (!ready(state, g)) return;
    const double floorMs = bench::floorMedianMs(int(state.range(1)), int(state.range(2)));
    const auto mainBefore = bench::artworkDecodesOnThisThread();
    const auto allBefore = bench::artworkDecodesInAll();
    CoverArrivals arrivals(*g.grid);
    const Point inside = g.inside;
    std::vector<double> times, cpuTimes;
    double direction = -1;
    int moved = 0;
    for (auto _ : state) {
        if (!g.grid->isDecelerating()) {
            const double before = g.grid->contentOffset().y;
            g.stage.window->dispatchTouch(1, TouchPhase::Began, inside);
            for (int i = 1; i <= 12; ++i) {
                const auto dragFrame = Clock::now();
                bench::nextRefresh();
                runPosted();
                g.stage.window->dispatchTouch(1, TouchPhase::Moved, {inside.x, inside.y + direction * 25 * i});
                arrivals.afterFrame();
                paceFrom(dragFrame);
            }
            g.stage.window->dispatchTouch(1, TouchPhase::Ended, {inside.x, inside.y + direction * 300});
            if (!g.grid->isDecelerating() || g.grid->contentOffset().y == before) direction = -direction;
        }
        const double before = g.grid->contentOffset().y;
        const auto start = Clock::now();
        const double cpu = mainThreadCpuMs();
        bench::nextRefresh();
        runPosted();
        times.push_back(bench::millisecondsSince(start));
        cpuTimes.push_back(mainThreadCpuMs() - cpu);
        if (g.grid->contentOffset().y != before) ++moved;
        arrivals.afterFrame();
        paceFrom(start);
    }
    if (moved < int(times.size()) * 9 / 10) state.SkipWithError("the grid did not coast on most frames");
    bench::reportFrameTimes(state, times, floorMs);
    bench::reportCpuTimes(state, cpuTimes);
    arrivals.report(state);
    reportDecodes(state, mainBefore, allBefore);
}
BENCHMARK(CoverGridFling)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A wheel notch a frame, turning back at either end.
void wheelFrame(CoverGrid& g, double& direction) {
    const double before = g.grid->contentOffset().y;
    g.stage.window->dispatchWheel(g.inside, 0, direction);
    bench::nextRefresh();
    runPosted();
    if (g.grid->contentOffset().y == before) direction = -direction;
}

void CoverGridWheel(benchmark::State& state) {
    CoverGrid g(state);
    if (!ready(state, g)) return;
    const double floorMs = bench::floorMedianMs(int(state.range(1)), int(state.range(2)));
    const auto mainBefore = bench::artworkDecodesOnThisThread();
    const auto allBefore = bench::artworkDecodesInAll();
    CoverArrivals arrivals(*g.grid);
    std::vector<double> times, cpuTimes;
    double direction = -1;
    int moved = 0;
    for (auto _ : state) {
        const double before = g.grid->contentOffset().y;
        const auto start = Clock::now();
        const double cpu = mainThreadCpuMs();
        wheelFrame(g, direction);
        times.push_back(bench::millisecondsSince(start));
        cpuTimes.push_back(mainThreadCpuMs() - cpu);
        if (g.grid->contentOffset().y != before) ++moved;
        arrivals.afterFrame();
        paceFrom(start);
    }
    if (moved < int(times.size()) / 2) state.SkipWithError("the grid hardly scrolled");
    bench::reportFrameTimes(state, times, floorMs);
    bench::reportCpuTimes(state, cpuTimes);
    arrivals.report(state);
    reportDecodes(state, mainBefore, allBefore);
}
BENCHMARK(CoverGridWheel)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The bare libraries: TagLib's picture read, libjpeg or cairo's PNG reader,
// and one scaled paint into a `pixels` square.
struct ByteReader {
    const TagLib::ByteVector& bytes;
    unsigned offset = 0;
};

cairo_surface_t* bareJpeg(const TagLib::ByteVector& bytes) {
    jpeg_decompress_struct d{};
    jpeg_error_mgr errors{};
    d.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&d);
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(d.output_width), int(d.output_height));
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = pixels + std::size_t(d.output_scanline) * stride;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    cairo_surface_mark_dirty(surface);
    return surface;
}

cairo_surface_t* barePng(const TagLib::ByteVector& bytes) {
    ByteReader reader{bytes};
    return cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned length) {
            auto& r = *static_cast<ByteReader*>(closure);
            if (r.offset + length > r.bytes.size()) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(data, r.bytes.data() + r.offset, length);
            r.offset += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
}

int bareCoverDecode(const std::string& path, int pixels) {
    TagLib::MPEG::File file(path.c_str(), false);
    const auto frames = file.ID3v2Tag() ? file.ID3v2Tag()->frameListMap()["APIC"] : TagLib::ID3v2::FrameList();
    if (frames.isEmpty()) return 0;
    const TagLib::ByteVector bytes = static_cast<TagLib::ID3v2::AttachedPictureFrame*>(frames.front())->picture();
    cairo_surface_t* picture = bytes.startsWith("\xff\xd8\xff") ? bareJpeg(bytes) : barePng(bytes);
    const int width = cairo_image_surface_get_width(picture);
    cairo_surface_t* thumb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
    cairo_t* cr = cairo_create(thumb);
    cairo_scale(cr, double(pixels) / width, double(pixels) / cairo_image_surface_get_height(picture));
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(thumb));
    cairo_surface_destroy(thumb);
    cairo_surface_destroy(picture);
    return width;
}

// Every iteration decodes the next cover of the format both ways.
void CoverDecode(benchmark::State& state, bool jpeg) {
    CoverSongs& songs = CoverSongs::shared();
    if (!songs.library) {
        state.SkipWithError("no library of songs with covers");
        return;
    }
    const int pixels = int(std::lround(PVTMediaItemCollectionViewCell::kArtworkSide * double(state.range(0))));
    const auto& items = songs.library->items();
    std::vector<double> ours, bare;
    std::size_t n = jpeg ? 0 : 1;
    for (auto _ : state) {
        const Ref<MusicItem>& item = items[n % items.size()];
        n += 2;
        auto start = Clock::now();
        Ref<Image> image = item->artwork(pixels, pixels);
        ours.push_back(bench::millisecondsSince(start));
        start = Clock::now();
        const int width = bareCoverDecode(item->record().path, pixels);
        bare.push_back(bench::millisecondsSince(start));
        if (!image || image->pixelWidth() != pixels || width != kCoverSide) {
            state.SkipWithError("a cover was not decoded at its size: no real work was timed");
            break;
        }
    }
    const double median = bench::percentile(ours, 0.5), bareMedian = bench::percentile(bare, 0.5);
    state.counters["decode_ms"] = median;
    state.counters["bare_ms"] = bareMedian;
    state.counters["x_bare"] = median / bareMedian;
    state.counters["picture_px"] = pixels;
}
BENCHMARK_CAPTURE(CoverDecode, jpeg, true)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("scale")
    ->Iterations(200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CoverDecode, png, false)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("scale")
    ->Iterations(200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One pass down the whole grid and back (every cover decoded once), then
// 60 s of wheeling; the resident memory before and after those 60 s.
void CoverGridMemory(benchmark::State& state) {
    CoverGrid g(state);
    if (!ready(state, g)) return;
    double direction = -1;
    bool turned = false;
    for (int i = 0; i < 20000 && !(turned && g.grid->contentOffset().y <= 0); ++i) {
        wheelFrame(g, direction);
        turned = turned || direction > 0;
    }
    SongArtworkLoader::queue().waitUntilAllOperationsAreFinished();
    runPosted();
    const auto before = ProcessMemory::read();
    const auto decodes = bench::artworkDecodesInAll();
    long frames = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        while (std::chrono::duration<double>(Clock::now() - start).count() < 60) {
            const auto frameStart = Clock::now();
            wheelFrame(g, direction);
            ++frames;
            paceFrom(frameStart);
        }
    }
    SongArtworkLoader::queue().waitUntilAllOperationsAreFinished();
    runPosted();
    const auto after = ProcessMemory::read();
    if (!before || !after) {
        state.SkipWithError("the resident memory cannot be read");
        return;
    }
    state.counters["rss_growth_kib"] = double(after->residentKiB - before->residentKiB);
    state.counters["rss_kib"] = double(after->residentKiB);
    state.counters["frames"] = double(frames);
    state.counters["decodes"] = double(bench::artworkDecodesInAll() - decodes);
    if (bench::artworkDecodesInAll() == decodes) state.SkipWithError("no cover was decoded in the 60 s");
}
BENCHMARK(CoverGridMemory)
    ->Args({1, 1280, 800})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
