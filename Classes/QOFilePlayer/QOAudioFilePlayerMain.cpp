// SPDX-License-Identifier: GPL-3.0-or-later
// QOAudioFilePlayer on the main thread (and its loading workers): opening,
// transport, positions and the keys the controller binds.
#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"

#include <algorithm>
#include <cmath>

#include "Classes/QOFilePlayer/MXFileReaderChoice.h"
#include "Classes/QOFilePlayer/QOAudioFilePlayerShared.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

using namespace PlayerJumpWord;

namespace {

// The slip clock counts as left behind beyond this distance (frames).
constexpr double kSlipDistance = 256.0;
// Loads of one player that may be stuck in the kernel at once (a stalled
// disk or network mount) before a newer one has to wait for a worker.
constexpr int kMaxConcurrentLoads = 16;

bool boolOption(const Dictionary& options, const char* key) {
    Value v = options.get(key);
    return !v.isNilOrNull() && v.boolValue();
}

// A position given in seconds at the edge (a key-value setter), as a frame
// within what the jump word can hold.
std::int64_t frameAt(double seconds) {
    return framesFromSeconds(std::clamp(seconds, 0.0, secondsFromFrames(static_cast<double>(kJumpFrameMask))));
}

}  // namespace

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

std::uint64_t QOAudioFilePlayer::nextTimeResetFrame() const {
    const std::int64_t jump = m_requestedJump.load(std::memory_order_acquire);
    return jumpPending(jump) ? static_cast<std::uint64_t>(jumpTarget(jump)) : kNoResetFrame;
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

std::uint32_t QOAudioFilePlayer::numFramesReady() const {
    Source* source = m_renderSource.load(std::memory_order_acquire);
    return source ? source->buffer->numFramesAvailableToReadIsReverse(m_isReverse.load()) : 0;
}

}  // namespace mixlo
