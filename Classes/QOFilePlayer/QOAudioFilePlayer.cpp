// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "Classes/QOFilePlayer/MXFileReaderChoice.h"
#include "platform/dsp/BufferOps.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

namespace {

// The render side wakes the feeder when fewer frames than this are ready.
constexpr std::uint32_t kWakeThreshold = 2 * QOAudioFilePlayer::kMaxWriteFrames;
// The slip clock counts as left behind beyond this distance (frames).
constexpr double kSlipDistance = 256.0;
// Loads of one player that may be stuck in the kernel at once (a stalled
// disk or network mount) before a newer one has to wait for a worker.
constexpr int kMaxConcurrentLoads = 16;
// A playing deck's render side serves a jump its ring holds at its next
// call; the feeder serves it instead when the render side has not read for
// this long (nothing pulls the player).
constexpr auto kRenderIdle = std::chrono::milliseconds(50);
constexpr auto kRenderIdlePaused = std::chrono::milliseconds(1);
constexpr auto kRenderIdlePoll = std::chrono::microseconds(500);

bool boolOption(const Dictionary& options, const char* key) {
    Value v = options.get(key);
    return !v.isNilOrNull() && v.boolValue();
}

// The pending-jump word. Bits 0-39 hold the target frame, bit 40 is set
// when the main thread asked for the jump, bits 41-62 count the writes to
// the word. When no jump is pending the word is the complement of the count
// (negative; -1 is "none" with no writes). Every write bumps the count, so a
// compare-and-swap from a word read earlier fails whenever anything was
// written since, even the same target again.
constexpr int kJumpFrameBits = 40;
constexpr std::int64_t kJumpFrameMask = (std::int64_t{1} << kJumpFrameBits) - 1;
constexpr std::int64_t kJumpByMainThread = std::int64_t{1} << kJumpFrameBits;
constexpr int kJumpWritesShift = kJumpFrameBits + 1;
constexpr std::int64_t kJumpWritesMask = (std::int64_t{1} << (63 - kJumpWritesShift)) - 1;

bool jumpPending(std::int64_t word) { return word >= 0; }
std::int64_t jumpTarget(std::int64_t word) { return word & kJumpFrameMask; }
bool jumpByMainThread(std::int64_t word) { return jumpPending(word) && (word & kJumpByMainThread) != 0; }
std::int64_t nextJumpWrites(std::int64_t word) {
    const std::int64_t writes = ((word >= 0 ? word : ~word) >> kJumpWritesShift) & kJumpWritesMask;
    return ((writes + 1) & kJumpWritesMask) << kJumpWritesShift;
}
std::int64_t pendingJumpWord(std::int64_t after, std::int64_t frame, bool byMainThread) {
    return nextJumpWrites(after) | (byMainThread ? kJumpByMainThread : 0) | std::clamp<std::int64_t>(frame, 0, kJumpFrameMask);
}
std::int64_t noJumpWord(std::int64_t after) { return ~nextJumpWrites(after); }

// A position given in seconds at the edge (a key-value setter), as a frame
// within what the jump word can hold.
std::int64_t frameAt(double seconds) {
    return framesFromSeconds(std::clamp(seconds, 0.0, secondsFromFrames(static_cast<double>(kJumpFrameMask))));
}

}  // namespace

struct QOAudioFilePlayer::Source {
    Url url;
    Ref<MXFileReader> reader;
    Ref<MXAudioFileTraverser> traverser;
    Ref<QOAudioBuffer> buffer;
    std::int64_t frameCount = 0;
    // Feeder side: the file frames at the ring's newest end and oldest frame.
    std::int64_t forwardEnd = 0;
    std::int64_t reverseEnd = 0;
    bool enteredThread = false;

    ~Source() {
        if (enteredThread && reader) reader->exitThread();
    }
};

MIXLO_DEFINE_CLASS(QOAudioFilePlayer, QOAbstractFilePlayer) {
    using P = QOAudioFilePlayer;
    builder.property("currentTimeOffsetInSeconds", &P::currentTimeOffsetInSeconds, &P::setCurrentTimeOffsetInSeconds);
    builder.property("looping", &P::looping, &P::setLooping);
    builder.property("loopRegion", &P::loopRegion, &P::setLoopRegion);
    builder.property("autoRepeat", &P::autoRepeat, &P::setAutoRepeat);
    builder.property("slipMode", &P::slipMode, &P::setSlipMode);
    builder.property("currentSlipModeTimeInSeconds", &P::currentSlipModeTimeInSeconds);
    builder.property("isSlipping", &P::isSlipping);
}

QOAudioFilePlayer::QOAudioFilePlayer(const Ref<AudioUnit>& audioUnit, std::uint32_t inputElement,
                                     const Ref<QOAudioThreadManager>& readThreadManager, const Dictionary& options)
    : QOAbstractFilePlayer(StreamFormat::renderChain(), kMaxFramesPerSlice),
      m_inputElement(inputElement),
      m_threadManager(readThreadManager ? readThreadManager : make<QOAudioThreadManager>()),
      m_forwardOnly(boolOption(options, QOFilePlayerOptionIsOptimizedForPlaybackOnly)),
      m_isRecPlayer(boolOption(options, QOFilePlayerOptionIsRecPlayer)),
      m_forceSynchronousLoading(boolOption(options, QOFilePlayerOptionForceSynchrousLoading)),
      m_bufferLength(m_isRecPlayer ? kRecPlayerBufferFrames
                                   : (m_forwardOnly ? kPlaybackOnlyBufferFrames : kDeckBufferFrames)),
      m_loadingQueue(std::make_unique<OperationQueue>(kMaxConcurrentLoads)),
      m_readerFactory(fileReaderForURL) {
    m_readLock = m_threadManager->readLock();
    replaceAudioUnit(audioUnit);
    m_threadManager->addClient(Ref<Object>(this));
    m_threadManager->runThread();
}

QOAudioFilePlayer::~QOAudioFilePlayer() {
    if (m_audioUnit) m_audioUnit->setRenderCallback(m_inputElement, {});
}

Ref<QOAudioFilePlayer> QOAudioFilePlayer::initWithAudioUnit(const Ref<AudioUnit>& audioUnit, std::uint32_t inputElement,
                                                            const Ref<QOAudioThreadManager>& readThreadManager,
                                                            const Dictionary& options) {
    return make<QOAudioFilePlayer>(audioUnit, inputElement, readThreadManager, options);
}

void QOAudioFilePlayer::replaceAudioUnit(const Ref<AudioUnit>& audioUnit) {
    if (m_audioUnit) m_audioUnit->setRenderCallback(m_inputElement, {});
    m_audioUnit = audioUnit;
    if (m_audioUnit) m_audioUnit->setRenderCallback(m_inputElement, {&QOAudioFilePlayer::renderCallback, this});
}

// MARK: Opening

void QOAudioFilePlayer::setURL(const Value& url) { setURL(url, 0.0f, nullptr); }

void QOAudioFilePlayer::setURL(const Value& url, float withCachedDurationInSeconds, const Ref<Object>& andAsset) {
    LoadRequest request{url, withCachedDurationInSeconds, andAsset,
                        m_openGeneration.fetch_add(1, std::memory_order_acq_rel) + 1, m_readerFactory};
    m_playing.store(false, std::memory_order_release);
    {
        std::lock_guard guard(m_stateMutex);
        m_url = url.isNilOrNull() ? std::nullopt : std::optional<Url>(url.urlValue());
    }
    if (url.isNilOrNull()) {
        installSource(nullptr);
        return;
    }
    if (m_forceSynchronousLoading) {
        open(Ref<QOAudioFilePlayer>(this), request);
        return;
    }
    // The older loads still running are abandoned, not waited for: this one
    // starts on a free worker, and their results are dropped when they end.
    m_loadingQueue->addOperation([self = Ref<QOAudioFilePlayer>(this), request](Operation&) mutable {
        open(std::move(self), request);
    });
}

void QOAudioFilePlayer::setReaderFactory(ReaderFactory factory) {
    m_readerFactory = factory ? std::move(factory) : ReaderFactory(fileReaderForURL);
}

Ref<MXFileReader> QOAudioFilePlayer::openReader(const LoadRequest& request, Ref<Error>* error) const {
    Url location = request.url.urlValue();
    StreamFormat format = StreamFormat::renderChain();
    Dictionary options;
    options.set(MXFileReaderOptionIsRealTime, true);
    options.set(MXFileReaderOptionIsOptimizedForPlaybackOnly, m_forwardOnly);
    if (request.cachedDuration > 0.0f)
        options.set(MXFileReaderOptionCachedFileFrameCount,
                    frameAt(request.cachedDuration));
    if (request.asset) options.set(MXFileReaderOptionReadingAsset, Value(request.asset));
    Ref<MXFileReader> reader = request.factory(location, &format, options, error);
    if (!reader && error && !*error)
        *error = Error::make("QOAudioFilePlayerErrorDomain", 1, "Cannot open " + location.string);
    return reader;
}

void QOAudioFilePlayer::open(Ref<QOAudioFilePlayer> self, const LoadRequest& request) {
    auto isLatest = [&] { return request.generation == self->m_openGeneration.load(std::memory_order_acquire); };
    std::shared_ptr<Source> source;
    Ref<Error> error;
    // A load superseded before it started opens nothing.
    if (isLatest()) {
        try {
            if (Ref<MXFileReader> reader = self->openReader(request, &error)) {
                source = std::make_shared<Source>();
                source->url = request.url.urlValue();
                source->reader = reader;
                source->traverser = make<MXAudioFileTraverser>(reader);
                source->frameCount = std::max<std::int64_t>(0, source->traverser->frameCount());
                source->buffer = make<QOAudioBuffer>(self->m_bufferLength, static_cast<std::int32_t>(kMaxWriteFrames),
                                                     self->m_forwardOnly);
            }
        } catch (const std::exception& e) {
            // Out of memory or a library's failure while opening fails this load only.
            source = nullptr;
            error = Error::make("QOAudioFilePlayerErrorDomain", 2,
                                "Cannot open " + request.url.urlValue().string + ": " + e.what());
        }
    }
    const bool synchronous = self->m_forceSynchronousLoading && isMainThread();
    // The player, the reader and the ring are released on the main thread,
    // also when this load was superseded.
    auto finish = [self = std::move(self), source, error, url = request.url, generation = request.generation] {
        // A newer setURL: superseded this opening.
        if (generation != self->m_openGeneration.load(std::memory_order_acquire)) return;
        {
            std::lock_guard guard(self->m_stateMutex);
            self->m_loadingError = error;
        }
        if (error) MIXLO_LOG_ERROR(error);
        self->installSource(source);
        NotificationCenter::defaultCenter().post(MXPlayerDidFinishLoading, self.get(),
                                                 Dictionary{{"URL", url}, {"LoadingSuccess", source != nullptr}});
    };
    if (synchronous)
        finish();
    else
        RunLoop::main().dispatchAsync(std::move(finish));
}

void QOAudioFilePlayer::installSource(std::shared_ptr<Source> source) {
    std::shared_ptr<Source> old;
    {
        std::lock_guard feeder(m_sourceMutex);
        // The render side finds no file from here on; once the calls that
        // took the old one have ended it is no longer used.
        m_renderSource.store(nullptr, std::memory_order_seq_cst);
        waitForRenderReads();
        old = std::move(m_source);
        m_source = std::move(source);
        m_frameCount.store(m_source ? m_source->frameCount : 0, std::memory_order_release);
        m_renderPosition.store(0, std::memory_order_release);
        m_requestedJump.store(-1, std::memory_order_release);
        m_isReverse.store(false, std::memory_order_release);
        m_slipPosition.store(0.0, std::memory_order_release);
        m_missedLoopEnd.store(false, std::memory_order_release);
        m_playbackFinished.store(false, std::memory_order_release);
        m_renderSource.store(m_source.get(), std::memory_order_release);
        m_fileLoaded.store(m_source != nullptr, std::memory_order_release);
    }
    if (m_source) {
        if (!m_threadManager->isRunning()) m_threadManager->runThread();
        wakeupReadThreadAndBlock(true);
    }
    // The old file is released here, on the main thread, never on the render side.
}

Value QOAudioFilePlayer::URL() const {
    std::lock_guard guard(m_stateMutex);
    return m_url ? Value(*m_url) : Value();
}

Ref<Error> QOAudioFilePlayer::loadingError() const {
    std::lock_guard guard(m_stateMutex);
    return m_loadingError;
}

// MARK: Transport and position

void QOAudioFilePlayer::setPlaying(bool playing) {
    bool was = m_playing.exchange(playing && fileLoaded(), std::memory_order_acq_rel);
    if (was != playing) {
        willChangeValueForKey("playing");
        didChangeValueForKey("playing");
    }
}

float QOAudioFilePlayer::durationInSeconds() const {
    return static_cast<float>(secondsFromFrames(static_cast<double>(frameCount())));
}

std::int64_t QOAudioFilePlayer::currentFrame() const {
    const std::int64_t jump = m_requestedJump.load(std::memory_order_acquire);
    return jumpPending(jump) ? jumpTarget(jump) : m_renderPosition.load(std::memory_order_acquire);
}

float QOAudioFilePlayer::currentTimeInSeconds() const {
    return static_cast<float>(secondsFromFrames(static_cast<double>(currentFrame())));
}

void QOAudioFilePlayer::setStartFrameInSeconds(float seconds) {
    if (!fileLoaded() || !(seconds >= 0.0f)) return;
    const std::int64_t frame = frameAt(seconds);
    if (frame > frameCount()) return;
    requestJump(frame);
}

void QOAudioFilePlayer::setCurrentTimeOffsetInSeconds(float seconds) {
    m_lastOffset = seconds;
    if (!fileLoaded() || !std::isfinite(seconds)) return;
    // From the frame, not from its time in seconds: a float second is
    // coarser than a frame a few minutes into a file.
    const std::int64_t offset = frameAt(std::fabs(seconds));
    const std::int64_t frame = seconds < 0.0f ? currentFrame() - offset : currentFrame() + offset;
    if (frame < 0 || frame > frameCount()) return;
    requestJump(frame);
}

void QOAudioFilePlayer::requestJump(std::int64_t frame) {
    // Replaces whatever is pending: the main thread's request is the newest.
    std::int64_t seen = m_requestedJump.load(std::memory_order_acquire);
    while (!m_requestedJump.compare_exchange_weak(seen, pendingJumpWord(seen, frame, true), std::memory_order_acq_rel)) {
    }
    countJump(frame);
    m_missedLoopEnd.store(false, std::memory_order_release);
    if (slipMode()) m_slipPosition.store(static_cast<double>(frame), std::memory_order_release);
    if (!m_threadManager->isRunning()) m_threadManager->runThread();
    wakeupReadThreadAndBlock(true);
}

void QOAudioFilePlayer::setVolume(float volume) {
    if (!std::isfinite(volume)) return;
    m_volume.store(volume, std::memory_order_relaxed);
}

void QOAudioFilePlayer::setLooping(bool looping) {
    m_missedLoopEnd.store(false, std::memory_order_release);
    m_looping.store(looping, std::memory_order_release);
    willChangeValueForKey("looping");
    didChangeValueForKey("looping");
    wakeupReadThreadAndBlock(false);
}

Dictionary QOAudioFilePlayer::loopRegion() const {
    return Dictionary{
        {"loopStart", static_cast<float>(secondsFromFrames(static_cast<double>(m_loopStartFrame.load())))},
        {"loopEnd", static_cast<float>(secondsFromFrames(static_cast<double>(m_loopEndFrame.load())))}};
}

void QOAudioFilePlayer::setLoopRegion(const Dictionary& region) {
    Value start = region.get("loopStart");
    Value end = region.get("loopEnd");
    if (!start.isNumber() || !end.isNumber()) return;
    double s = start.doubleValue(), e = end.doubleValue();
    if (!std::isfinite(s) || !std::isfinite(e)) return;
    if (e < s) std::swap(s, e);
    // The end first to zero: the render side never sees a region reaching past both old ends.
    m_loopEndFrame.store(0, std::memory_order_release);
    m_loopStartFrame.store(frameAt(s), std::memory_order_release);
    m_loopEndFrame.store(frameAt(e), std::memory_order_release);
    m_missedLoopEnd.store(false, std::memory_order_release);
    willChangeValueForKey("loopRegion");
    didChangeValueForKey("loopRegion");
    wakeupReadThreadAndBlock(false);
}

void QOAudioFilePlayer::setAutoRepeat(bool autoRepeat) {
    m_autoRepeat.store(autoRepeat, std::memory_order_relaxed);
    willChangeValueForKey("autoRepeat");
    didChangeValueForKey("autoRepeat");
}

void QOAudioFilePlayer::setSlipMode(bool slipMode) {
    bool was = m_slipMode.load(std::memory_order_acquire);
    if (slipMode && !was) {
        m_slipPosition.store(static_cast<double>(m_renderPosition.load(std::memory_order_acquire)),
                             std::memory_order_release);
    }
    m_slipMode.store(slipMode, std::memory_order_release);
    if (!slipMode && was && fileLoaded()) {
        // Back to where the deck would be had it played on.
        auto frame = static_cast<std::int64_t>(std::llround(m_slipPosition.load(std::memory_order_acquire)));
        frame = std::clamp<std::int64_t>(frame, 0, m_frameCount.load(std::memory_order_acquire));
        if (frame != m_renderPosition.load(std::memory_order_acquire)) requestJump(frame);
    }
    willChangeValueForKey("slipMode");
    didChangeValueForKey("slipMode");
}

float QOAudioFilePlayer::currentSlipModeTimeInSeconds() const {
    if (!slipMode()) return currentTimeInSeconds();
    return static_cast<float>(secondsFromFrames(m_slipPosition.load(std::memory_order_acquire)));
}

bool QOAudioFilePlayer::isSlipping() const {
    if (!slipMode()) return false;
    return std::fabs(m_slipPosition.load(std::memory_order_acquire) -
                     static_cast<double>(m_renderPosition.load(std::memory_order_acquire))) > kSlipDistance;
}

void QOAudioFilePlayer::advanceSlipClock(double frames) {
    if (!m_slipMode.load(std::memory_order_relaxed)) return;
    // The key-lock worker and the render thread may both run the clock.
    m_slipPosition.fetch_add(frames, std::memory_order_relaxed);
}

void QOAudioFilePlayer::moveSlipClockTo(double frame) {
    if (!m_slipMode.load(std::memory_order_acquire) || !std::isfinite(frame)) return;
    m_slipPosition.store(std::max(0.0, frame), std::memory_order_release);
}

std::uint64_t QOAudioFilePlayer::nextTimeResetFrame() const {
    const std::int64_t jump = m_requestedJump.load(std::memory_order_acquire);
    return jumpPending(jump) ? static_cast<std::uint64_t>(jumpTarget(jump)) : kNoResetFrame;
}

void QOAudioFilePlayer::countJump(std::int64_t frame) {
    m_lastJumpTarget.store(frame, std::memory_order_release);
    m_jumpCount.fetch_add(1, std::memory_order_acq_rel);
}

bool QOAudioFilePlayer::postRenderJump(std::int64_t seen, std::int64_t frame) {
    if (jumpByMainThread(seen)) return false;
    return m_requestedJump.compare_exchange_strong(seen, pendingJumpWord(seen, frame, false), std::memory_order_acq_rel);
}

void QOAudioFilePlayer::cachePositionInSeconds(float seconds, std::int32_t withTag) {
    if (!(seconds >= 0.0f)) return;
    const std::int64_t frame = frameAt(seconds);
    std::lock_guard feeder(m_sourceMutex);
    if (!m_source || frame >= m_source->frameCount) return;
    m_source->traverser->cachePosition(frame, withTag);
}

void QOAudioFilePlayer::fillArrayWithCurrentAudioFFT(float* array, std::uint32_t numberOfBins, bool, bool) {
    if (array) std::fill(array, array + numberOfBins, 0.0f);
}

bool QOAudioFilePlayer::wakeupReadThreadAndBlock(bool block) {
    if (block) {
        m_readLock->lock();
    } else if (!m_readLock->tryLock()) {
        return false;
    }
    m_readLock->unlockWithCondition(QOAudioThreadManager::kConditionWorkRequested);
    return true;
}

// MARK: Render side

QOAudioFilePlayer::Source* QOAudioFilePlayer::beginRenderRead() {
    m_renderReads.fetch_add(1, std::memory_order_seq_cst);
    // Whatever this call reads of the ring's ends and the source comes after
    // the count: a thread that changed them and then finds the count even
    // (or moved on) knows this call sees the change.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return m_renderSource.load(std::memory_order_acquire);
}

void QOAudioFilePlayer::endRenderRead() { m_renderReads.fetch_add(1, std::memory_order_release); }

void QOAudioFilePlayer::waitForRenderReads() const {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    const std::uint64_t reads = m_renderReads.load(std::memory_order_seq_cst);
    if (reads % 2 == 0) return;
    // A render call ends without waiting for anything; this thread gives way
    // until it has.
    for (int i = 0; m_renderReads.load(std::memory_order_acquire) == reads; ++i) {
        if (i < 64)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
}

void QOAudioFilePlayer::applyVolume(float* const* out, std::uint32_t n) const {
    BufferOps::scale(out, 2, 0, n, m_volume.load(std::memory_order_relaxed));
}

bool QOAudioFilePlayer::jumpInRing(Source& source, std::int64_t frame, bool isReverse) {
    if (!source.buffer->moveReadOffsetToFilePosition(frame, isReverse)) return false;
    m_renderPosition.store(frame, std::memory_order_release);
    return true;
}

// Serves a jump asked for by the main thread when its target is in the ring;
// false while one is pending that only the feeder can serve.
bool QOAudioFilePlayer::serveRequestedJump(Source& source, bool isReverse) {
    std::int64_t jump = m_requestedJump.load(std::memory_order_acquire);
    if (!jumpPending(jump)) return true;
    if (!jumpInRing(source, jumpTarget(jump), isReverse)) return false;
    // A request that came in meanwhile stays pending for the next call.
    m_requestedJump.compare_exchange_strong(jump, noJumpWord(jump), std::memory_order_acq_rel);
    return true;
}

void QOAudioFilePlayer::wakeIfLow(Source& source, bool isReverse) {
    if (jumpPending(m_requestedJump.load(std::memory_order_relaxed)) ||
        source.buffer->numFramesAvailableToReadIsReverse(isReverse) < kWakeThreshold)
        wakeupReadThreadAndBlock(false);
}

std::uint32_t QOAudioFilePlayer::renderForward(Source& source, float* const* out, std::uint32_t n) {
    m_isReverse.store(false, std::memory_order_relaxed);
    if (!serveRequestedJump(source, false)) return 0;
    std::int64_t pos = source.buffer->currentFilePositionOfReadOffset();
    if (!source.buffer->isValid()) {
        // The feeder dropped the history this position had moved back into:
        // it rebuilds the ring here.
        postRenderJump(m_requestedJump.load(std::memory_order_acquire), pos);
        return 0;
    }
    std::uint32_t produced = 0;
    const std::int64_t count = source.frameCount;
    while (produced < n) {
        if (pos >= count) {
            if (m_autoRepeat.load(std::memory_order_relaxed)) {
                if (!jumpInRing(source, 0, false)) {
                    if (postRenderJump(m_requestedJump.load(std::memory_order_acquire), 0)) countJump(0);
                    break;
                }
                pos = 0;
                continue;
            }
            m_playing.store(false, std::memory_order_release);
            m_playbackFinished.store(true, std::memory_order_release);
            break;
        }
        std::int64_t limit = std::min<std::int64_t>(n - produced, count - pos);
        const bool looping = m_looping.load(std::memory_order_acquire);
        const std::int64_t loopStart = m_loopStartFrame.load(std::memory_order_acquire);
        const std::int64_t loopEnd = m_loopEndFrame.load(std::memory_order_acquire);
        const bool inLoop = looping && loopEnd > loopStart && pos < loopEnd && pos >= loopStart;
        if (inLoop) limit = std::min(limit, loopEnd - pos);
        float* dest[2] = {out[0] + produced, out[1] + produced};
        const std::uint32_t got = source.buffer->readNumFrames(static_cast<std::uint32_t>(limit), dest, false);
        produced += got;
        pos += got;
        if (got < limit) break;  // the feeder is behind: the rest is silence
        if (inLoop && pos == loopEnd) {
            // Back to the loop start, sample-exactly when it is still in the ring.
            if (!jumpInRing(source, loopStart, false)) {
                m_missedLoopEnd.store(true, std::memory_order_release);
                if (postRenderJump(m_requestedJump.load(std::memory_order_acquire), loopStart)) countJump(loopStart);
                break;
            }
            pos = loopStart;
        }
    }
    m_renderPosition.store(pos, std::memory_order_release);
    return produced;
}

// The one forward read: the ring's frames from the play position (loops,
// end of file and auto-repeat applied), at the player's volume, zeros for
// what the ring does not hold yet. Answers the frames read from the file.
std::uint32_t QOAudioFilePlayer::playForward(float* const* channels, std::uint32_t count) {
    std::uint32_t produced = 0;
    Source* source = beginRenderRead();
    if (source && ringOpen()) {
        produced = renderForward(*source, channels, count);
        applyVolume(channels, produced);
        wakeIfLow(*source, false);
    }
    endRenderRead();
    BufferOps::zero(channels, 2, produced, count - produced);
    return produced;
}

void QOAudioFilePlayer::readForward(float* const* channels, std::uint32_t count) { playForward(channels, count); }

std::int32_t QOAudioFilePlayer::processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                                              const AudioTimeStamp*, std::uint32_t*) {
    if (numFrames > maxFramesToRender()) return -1;
    float* out[2] = {buffer->channel(0), buffer->channel(buffer->numberBuffers > 1 ? 1 : 0)};
    std::uint32_t produced = 0;
    if (m_playing.load(std::memory_order_acquire))
        produced = playForward(out, numFrames);
    else
        BufferOps::zero(out, 2, 0, numFrames);
    for (std::uint32_t b = 0; b < buffer->numberBuffers; ++b) buffer->buffers[b].dataByteSize = numFrames * sizeof(float);
    if (produced == 0 && actionFlags) *actionFlags |= kRenderActionOutputIsSilence;
    return 0;
}

// On a mixer bus the player plays itself at rate 1: it runs its own slip clock.
AudioStatus QOAudioFilePlayer::renderCallback(void* context, std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp,
                                              std::uint32_t, std::uint32_t frames, AudioBufferList* data) {
    auto* self = static_cast<QOAudioFilePlayer*>(context);
    std::uint32_t flags = 0;
    const bool playing = self->playing();
    self->processBuffer(data, frames, actionFlags ? actionFlags : &flags, timeStamp, nullptr);
    if (playing && self->fileLoaded()) self->advanceSlipClock(frames);
    return kAudioNoErr;
}

void QOAudioFilePlayer::readBackward(float* const* channels, std::uint32_t count) {
    Source* source = beginRenderRead();
    if (!source || !ringOpen() || m_forwardOnly) {
        endRenderRead();
        BufferOps::zero(channels, 2, 0, count);
        return;
    }
    m_isReverse.store(true, std::memory_order_relaxed);
    std::int64_t pos = source->buffer->currentFilePositionOfReadOffset();
    std::int64_t jump = m_requestedJump.load(std::memory_order_acquire);
    if (jumpPending(jump)) {
        if (jumpInRing(*source, jumpTarget(jump), true)) {
            pos = jumpTarget(jump);
            m_requestedJump.compare_exchange_strong(jump, noJumpWord(jump), std::memory_order_acq_rel);
        } else {
            pos = -1;  // not there yet
        }
    }
    if (pos < 0) {
        BufferOps::zero(channels, 2, 0, count);
    } else {
        // Frames before the file start are silence.
        const auto real = static_cast<std::uint32_t>(std::min<std::int64_t>(count, pos));
        const std::uint32_t lead = count - real;
        float* dest[2] = {channels[0] + lead, channels[1] + lead};
        const std::uint32_t got = real ? source->buffer->readNumFrames(real, dest, true) : 0;
        if (got < real) {
            // Only the frames just before the position were there: move them
            // to the end and let the feeder bring the rest.
            BufferOps::copy(dest, 0, dest, real - got, 2, got);
            BufferOps::zero(dest, 2, 0, real - got);
            postRenderJump(m_requestedJump.load(std::memory_order_acquire), pos - real);
        }
        BufferOps::zero(channels, 2, 0, lead);
        applyVolume(channels, count);
        m_renderPosition.store(pos - real, std::memory_order_release);
        wakeIfLow(*source, true);
    }
    endRenderRead();
}

void QOAudioFilePlayer::jumpToFrame(std::int64_t frame) {
    const std::int64_t seen = m_requestedJump.load(std::memory_order_acquire);
    if (jumpByMainThread(seen)) return;
    renderJump(seen, frame);
}

void QOAudioFilePlayer::jumpByFrames(std::int64_t frames) {
    // The request word first, then the position: a cue the feeder served
    // since the word was read makes the move fail (the word changed), one
    // served before is in the position.
    const std::int64_t seen = m_requestedJump.load(std::memory_order_acquire);
    if (jumpByMainThread(seen)) return;
    const std::int64_t from = jumpPending(seen) ? jumpTarget(seen) : m_renderPosition.load(std::memory_order_acquire);
    renderJump(seen, from + frames);
}

// A move of the stream's own, worked out from the request word `seen`: it
// never replaces a request written since.
void QOAudioFilePlayer::renderJump(std::int64_t seen, std::int64_t frame) {
    frame = std::max<std::int64_t>(0, frame);
    Source* source = beginRenderRead();
    // Inside the call only the main thread still writes the word (the
    // feeder serves a cue with the ring shut); it may have served one before.
    if (source && m_requestedJump.load(std::memory_order_acquire) == seen) {
        if (ringOpen() && jumpInRing(*source, frame, m_isReverse.load(std::memory_order_relaxed))) {
            if (jumpPending(seen))
                m_requestedJump.compare_exchange_strong(seen, noJumpWord(seen), std::memory_order_acq_rel);
        } else if (postRenderJump(seen, frame)) {
            m_renderPosition.store(frame, std::memory_order_release);
            wakeupReadThreadAndBlock(false);
        }
    }
    endRenderRead();
}

std::uint32_t QOAudioFilePlayer::numFramesReady() const {
    Source* source = m_renderSource.load(std::memory_order_acquire);
    return source ? source->buffer->numFramesAvailableToReadIsReverse(m_isReverse.load()) : 0;
}

// MARK: Feeder side

void QOAudioFilePlayer::postPendingNotifications() {
    if (m_playbackFinished.exchange(false, std::memory_order_acq_rel)) {
        NotificationCenter::defaultCenter().postOnMainThread(MXPlayerDidFinishPlayback, this);
        RunLoop::main().dispatchAsync([self = Ref<QOAudioFilePlayer>(this)] {
            self->willChangeValueForKey("playing");
            self->didChangeValueForKey("playing");
        });
    }
}

// With the ring shut (the render side does not move the play position).
void QOAudioFilePlayer::recomputeEnds(Source& source) {
    source.forwardEnd = source.buffer->nextFileReadPositionIsReverse(false);
    source.reverseEnd = source.buffer->nextFileReadPositionIsReverse(true);
}

// A jump the ring holds is the render side's to serve at its next call, so a
// playing deck never finds the ring shut for it; the feeder serves it only
// when the render side is not reading (a paused deck). Any other jump it
// serves with the ring shut: until the ring holds the target the render side
// has nothing to play anyway.
void QOAudioFilePlayer::serveJumpOnFeeder(Source& source, bool isReverse) {
    std::int64_t jump = m_requestedJump.load(std::memory_order_acquire);
    if (source.buffer->holdsFilePosition(jumpTarget(jump), isReverse)) {
        const std::uint64_t reads = m_renderReads.load(std::memory_order_acquire);
        const auto idle = m_playing.load(std::memory_order_acquire) ? kRenderIdle : kRenderIdlePaused;
        for (auto waited = std::chrono::microseconds(0); waited < idle; waited += kRenderIdlePoll) {
            std::this_thread::sleep_for(kRenderIdlePoll);
            // The render side is reading (and serves it), or the request
            // changed: the next pass looks again.
            if (m_renderReads.load(std::memory_order_acquire) != reads ||
                m_requestedJump.load(std::memory_order_acquire) != jump)
                return;
        }
    }
    m_ringShut.store(true, std::memory_order_seq_cst);
    waitForRenderReads();
    jump = m_requestedJump.load(std::memory_order_acquire);
    if (jumpPending(jump)) {
        // The position moves before the request is cleared: readers of the
        // time see the target throughout, never the old position between.
        source.buffer->resetBufferWithFilePosition(jumpTarget(jump), isReverse);
        m_renderPosition.store(jumpTarget(jump), std::memory_order_release);
        // A newer request stays pending for the next pass.
        m_requestedJump.compare_exchange_strong(jump, noJumpWord(jump), std::memory_order_acq_rel);
    }
    recomputeEnds(source);
    m_ringShut.store(false, std::memory_order_release);
}

// Drops history only when the next write needs the room. The new end is
// published first; the room is reused only once every render call that may
// have read the old end has ended. A render call that began later and had
// moved the play position back past the new end finds nothing held there and
// asks for the ring to be rebuilt (as a jump out of the ring does).
void QOAudioFilePlayer::dropHistory(Source& source, bool isReverse) {
    const std::uint32_t dropped = source.buffer->truncateCacheIsReverse(isReverse);
    if (dropped == 0) return;
    if (isReverse)
        source.forwardEnd -= dropped;
    else
        source.reverseEnd += dropped;
    if (std::function<void()>* hook = m_historyDroppedHook.load(std::memory_order_acquire)) (*hook)();
    waitForRenderReads();
}

void QOAudioFilePlayer::threadWillGoToSleep() { m_framesWrittenSinceSleep = 0; }

void QOAudioFilePlayer::handlePrepareNextAudioBuffer() {
    postPendingNotifications();
    std::lock_guard feeder(m_sourceMutex);
    Source* source = m_source.get();
    if (!source) return;
    if (!source->enteredThread) {
        source->reader->enterThread();
        source->enteredThread = true;
    }
    const bool reverse = m_isReverse.load(std::memory_order_relaxed);
    if (jumpPending(m_requestedJump.load(std::memory_order_acquire)))
        serveJumpOnFeeder(*source, reverse);
    else if (source->buffer->numFramesAvailableToWriteIsReverse(reverse) < kMaxWriteFrames)
        dropHistory(*source, reverse);

    std::uint32_t n = kMaxWriteFrames;
    float* const* staging = source->buffer->writePointerWithNumFramesAvailableToWrite(&n, reverse);
    if (n == 0) return;
    const std::int64_t start = reverse ? std::max<std::int64_t>(0, source->reverseEnd - n) : source->forwardEnd;
    const std::int64_t end = reverse ? source->reverseEnd : std::min<std::int64_t>(source->frameCount, start + n);
    if (end <= start) return;
    n = static_cast<std::uint32_t>(end - start);

    AudioBufferList list;
    list.numberBuffers = 2;
    for (std::uint32_t c = 0; c < 2; ++c) {
        list.buffers[c].numberChannels = 1;
        list.buffers[c].data = staging[c];
        list.buffers[c].dataByteSize = n * sizeof(float);
    }
    source->traverser->setReadsForward(!reverse);
    if (source->traverser->currentFrame() != start) source->traverser->setCurrentFrame(start);
    std::uint32_t got = n;
    if (!source->traverser->readAudioIntoBuffer(&list, &got)) got = 0;
    if (got < n) BufferOps::zero(staging, 2, got, n - got);
    source->buffer->didWriteNumFrames(n, reverse);
    if (reverse)
        source->reverseEnd = start;
    else
        source->forwardEnd = end;
    m_framesWrittenSinceSleep += n;
}

bool QOAudioFilePlayer::wantsToSleep() {
    std::lock_guard feeder(m_sourceMutex);
    Source* source = m_source.get();
    if (!source) return true;
    if (jumpPending(m_requestedJump.load(std::memory_order_acquire))) return false;
    const bool reverse = m_isReverse.load(std::memory_order_relaxed);
    const std::int64_t loopStart = m_loopStartFrame.load(std::memory_order_acquire);
    const std::int64_t loopEnd = m_loopEndFrame.load(std::memory_order_acquire);
    if (m_looping.load(std::memory_order_acquire) && loopEnd > loopStart && !m_missedLoopEnd.load() &&
        source->reverseEnd <= loopStart && loopEnd <= source->forwardEnd)
        return true;
    const bool fileEnd = reverse ? source->reverseEnd <= 0 : source->forwardEnd >= source->frameCount;
    if (fileEnd) return true;
    if (source->buffer->numFramesAvailableToWriteIsReverse(reverse) < kMaxWriteFrames) return true;
    return m_framesWrittenSinceSleep > kMaxFramesWrittenBeforeSleep;
}

}  // namespace mixlo
