// SPDX-License-Identifier: GPL-3.0-or-later
// Loading on a deck's player in the background: a load that fails or hangs
// must never hold up the next one on the same deck.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Classes/QOFilePlayer/FileReaderForURL.h"
#include "platform/audio/files/AudioFileSource.h"
#include "platform/runtime/NotificationCenter.h"
#include "tests/Classes/Decks/DeckChainRig.h"

namespace mixlo {
namespace {

// Holds the openings of one file inside the reader factory until released.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    int inside = 0;
    std::atomic<int> returned{0};

    void pass() {
        std::unique_lock lock(m);
        ++inside;
        cv.notify_all();
        cv.wait(lock, [&] { return open; });
    }
    bool waitForInside() {
        std::unique_lock lock(m);
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return inside > 0; });
    }
    void release() {
        std::lock_guard lock(m);
        open = true;
        cv.notify_all();
    }
    // A reader factory that blocks on this gate for `slowPath` only.
    QOAudioFilePlayer::ReaderFactory factory(std::string slowPath) {
        return [this, slowPath](const Url& url, StreamFormat* format, const Dictionary& options, Ref<Error>* error) {
            const bool slow = url.path() == slowPath;
            if (slow) pass();
            Ref<MXFileReader> reader = fileReaderForURL(url, format, options, error);
            if (slow) ++returned;
            return reader;
        };
    }
};

// After the test's own deadlines have passed, keeps opening and closing the
// write end of a pipe, so that an opening blocked on it (a regression) ends
// instead of hanging the test.
class PipeUnblocker {
public:
    explicit PipeUnblocker(std::string path)
        : path_(std::move(path)), thread_([this] {
              auto start = std::chrono::steady_clock::now();
              while (!stop_) {
                  if (std::chrono::steady_clock::now() - start < std::chrono::seconds(6)) {
                      std::this_thread::sleep_for(std::chrono::milliseconds(20));
                      continue;
                  }
                  int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) ::close(fd);
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~PipeUnblocker() {
        stop_ = true;
        thread_.join();
        ::unlink(path_.c_str());
    }

private:
    std::string path_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

std::string makePipe(const std::string& name) {
    std::string path = TempFolder::forProgram() / ("loading-" + name);
    ::unlink(path.c_str());
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
}

// The loads a player announced: file path and success, in order.
struct LoadLog {
    explicit LoadLog(QOAudioFilePlayer* player)
        : token(NotificationCenter::defaultCenter().addObserver(
              kMXPlayerDidFinishLoading, player, [this](const Notification& n) {
                  loads.emplace_back(n.userInfo.get("URL").urlValue().path(),
                                     n.userInfo.get("LoadingSuccess").boolValue());
              })) {}
    ~LoadLog() { token->invalidate(); }
    std::vector<std::pair<std::string, bool>> loads;
    Ref<NotificationObserver> token;
};

Ref<QOAudioFilePlayer> backgroundLoadingPlayer() { return make<QOAudioFilePlayer>(nullptr, 0, nullptr, Dictionary{}); }

bool loaded(const Ref<QOAudioFilePlayer>& player, const std::string& path) {
    return RunLoop::main().runUntil([&] { return player->fileLoaded() && player->URL().urlValue().path() == path; },
                                    5.0);
}

}  // namespace

TEST(PlayerLoading, APipeNamedLikeASongFailsAtOnceAndTheNextFileLoads) {
    const std::string pipe = makePipe("song.mp3");
    PipeUnblocker unblocker(pipe);
    const std::string song = test::writeTone("loading-after-pipe", 440.0, 1.0);
    Ref<QOAudioFilePlayer> player = backgroundLoadingPlayer();
    LoadLog log(player.get());

    player->setURL(Value(Url::fileURL(pipe)));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !log.loads.empty(); }, 5.0));
    EXPECT_EQ(log.loads[0], std::make_pair(pipe, false));
    ASSERT_TRUE(player->loadingError());
    EXPECT_EQ(player->loadingError()->domain(), kAudioFileErrorDomain);
    EXPECT_EQ(player->loadingError()->code(), AudioFileErrorNotRegularFile);

    player->setURL(Value(Url::fileURL(pipe)));
    player->setURL(Value(Url::fileURL(song)));
    ASSERT_TRUE(loaded(player, song));
    EXPECT_FALSE(player->loadingError());
    EXPECT_EQ(log.loads.back(), std::make_pair(song, true));
}

// The older load hangs in its reader while the deck moves on, to a newer
// file or to none. The newer load does not wait for it, and its late result
// is dropped: its file (half as long) never replaces what the deck holds.
TEST(PlayerLoading, ANewerLoadDoesNotWaitForAHangingOneWhoseLateResultIsDropped) {
    const std::string hanging = test::writeTone("loading-hanging", 440.0, 1.0);
    const std::string song = test::writeTone("loading-newer", 440.0, 2.0);
    for (bool toNewerFile : {true, false}) {
        SCOPED_TRACE(toNewerFile ? "newer file" : "closed");
        Gate gate;
        Ref<QOAudioFilePlayer> player = backgroundLoadingPlayer();
        player->setReaderFactory(gate.factory(hanging));
        LoadLog log(player.get());

        player->setURL(Value(Url::fileURL(hanging)));
        ASSERT_TRUE(gate.waitForInside());
        bool movedOn = true;
        if (toNewerFile) {
            player->setURL(Value(Url::fileURL(song)));
            movedOn = loaded(player, song);
        } else {
            player->setURL(Value());
        }
        gate.release();
        ASSERT_TRUE(movedOn);

        ASSERT_TRUE(RunLoop::main().runUntil([&] { return gate.returned > 0; }, 5.0));
        RunLoop::main().runUntil([] { return false; }, 0.2);  // delivers whatever the old load posted
        if (toNewerFile) {
            EXPECT_EQ(log.loads, (std::vector<std::pair<std::string, bool>>{{song, true}}));
            EXPECT_NEAR(player->durationInSeconds(), 2.0f, 1e-3f);
            EXPECT_EQ(player->URL().urlValue().path(), song);
        } else {
            EXPECT_TRUE(log.loads.empty());
            EXPECT_FALSE(player->fileLoaded());
            EXPECT_TRUE(player->URL().isNilOrNull());
        }
    }
}

}  // namespace mixlo
