// SPDX-License-Identifier: GPL-3.0-or-later
// QOAudioFilePlayer on the main thread (and its loading workers): opening,
// transport, positions and the keys the controller binds.
#include <algorithm>
#include <cmath>

#include "Classes/QOFilePlayer/FileReaderForURL.h"
#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"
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
      inputElement_(inputElement),
      threadManager_(readThreadManager ? readThreadManager : make<QOAudioThreadManager>()),
      forwardOnly_(boolOption(options, QOFilePlayerOptionIsOptimizedForPlaybackOnly)),
      isRecPlayer_(boolOption(options, QOFilePlayerOptionIsRecPlayer)),
      forceSynchronousLoading_(boolOption(options, QOFilePlayerOptionForceSynchrousLoading)),
      bufferLength_(isRecPlayer_ ? kRecPlayerBufferFrames
                                 : (forwardOnly_ ? kPlaybackOnlyBufferFrames : kDeckBufferFrames)),
      loadingQueue_(std::make_unique<OperationQueue>(kMaxConcurrentLoads)),
      readerFactory_(fileReaderForURL) {
    readLock_ = threadManager_->readLock();
    replaceAudioUnit(audioUnit);
    threadManager_->addClient(Ref<Object>(this));
    threadManager_->runThread();
}

QOAudioFilePlayer::~QOAudioFilePlayer() {
    if (m_audioUnit) m_audioUnit->setRenderCallback(inputElement_, {});
}

Ref<QOAudioFilePlayer> QOAudioFilePlayer::initWithAudioUnit(const Ref<AudioUnit>& audioUnit, std::uint32_t inputElement,
                                                            const Ref<QOAudioThreadManager>& readThreadManager,
                                                            const Dictionary& options) {
    return make<QOAudioFilePlayer>(audioUnit, inputElement, readThreadManager, options);
}

void QOAudioFilePlayer::replaceAudioUnit(const Ref<AudioUnit>& audioUnit) {
    if (m_audioUnit) m_audioUnit->setRenderCallback(inputElement_, {});
    m_audioUnit = audioUnit;
    if (m_audioUnit) m_audioUnit->setRenderCallback(inputElement_, {&QOAudioFilePlayer::renderCallback, this});
}

void QOAudioFilePlayer::setURL(const Value& url) { setURL(url, 0.0f, nullptr); }

void QOAudioFilePlayer::setURL(const Value& url, float withCachedDurationInSeconds, const Ref<Object>& andAsset) {
    LoadRequest request{url, withCachedDurationInSeconds, andAsset,
                        openGeneration_.fetch_add(1, std::memory_order_acq_rel) + 1, readerFactory_};
    playing_.store(false, std::memory_order_release);
    {
        std::lock_guard guard(stateMutex_);
        m_url = url.isNilOrNull() ? std::nullopt : std::optional<Url>(url.urlValue());
    }
    if (url.isNilOrNull()) {
        installSource(nullptr);
        return;
    }
    if (forceSynchronousLoading_) {
        open(Ref<QOAudioFilePlayer>(this), request);
        return;
    }
    // The older loads still running are abandoned, not waited for: this one
    // starts on a free worker, and their results are dropped when they end.
    loadingQueue_->addOperation(
        [self = Ref<QOAudioFilePlayer>(this), request](Operation&) mutable { open(std::move(self), request); });
}

void QOAudioFilePlayer::setReaderFactory(ReaderFactory factory) {
    readerFactory_ = factory ? std::move(factory) : ReaderFactory(fileReaderForURL);
}

Ref<MXFileReader> QOAudioFilePlayer::openReader(const LoadRequest& request, Ref<Error>* error) const {
    Url location = request.url.urlValue();
    StreamFormat format = StreamFormat::renderChain();
    Dictionary options;
    options.set(MXFileReaderOptionIsRealTime, true);
    options.set(MXFileReaderOptionIsOptimizedForPlaybackOnly, forwardOnly_);
    if (request.cachedDuration > 0.0f)
        options.set(MXFileReaderOptionCachedFileFrameCount, frameAt(request.cachedDuration));
    if (request.asset) options.set(MXFileReaderOptionReadingAsset, Value(request.asset));
    Ref<MXFileReader> reader = request.factory(location, &format, options, error);
    if (!reader && error && !*error)
        *error = Error::make(kQOAudioFilePlayerErrorDomain, 1, "Cannot open " + location.string);
    return reader;
}

void QOAudioFilePlayer::open(Ref<QOAudioFilePlayer> self, const LoadRequest& request) {
    auto isLatest = [&] { return request.generation == self->openGeneration_.load(std::memory_order_acquire); };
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
                source->buffer = make<QOAudioBuffer>(self->bufferLength_, static_cast<std::int32_t>(kMaxWriteFrames),
                                                     self->forwardOnly_);
            }
        } catch (const std::exception& e) {
            // Out of memory or a library's failure while opening fails this load only.
            source = nullptr;
            error = Error::make(kQOAudioFilePlayerErrorDomain, 2,
                                "Cannot open " + request.url.urlValue().string + ": " + e.what());
        }
    }
    const bool synchronous = self->forceSynchronousLoading_ && isMainThread();
    // The player, the reader and the ring are released on the main thread,
    // also when this load was superseded.
    auto finish = [self = std::move(self), source, error, url = request.url, generation = request.generation] {
        // A newer setURL: superseded this opening.
        if (generation != self->openGeneration_.load(std::memory_order_acquire)) return;
        {
            std::lock_guard guard(self->stateMutex_);
            self->loadingError_ = error;
        }
        if (error) MIXLO_LOG_ERROR(error);
        self->installSource(source);
        NotificationCenter::defaultCenter().post(kMXPlayerDidFinishLoading, self.get(),
                                                 Dictionary{{"URL", url}, {"LoadingSuccess", source != nullptr}});
    };
    if (synchronous)
        finish();
    else
        RunLoop::main().dispatchAsync(std::move(finish));
}

void QOAudioFilePlayer::installSource(std::shared_ptr<Source> source) {
    std::shared_ptr<Source> old;
    // The feeder may be waiting in a read of the old file (a stream from a
    // slow server): it is told to give up, so the lock below comes at once.
    if (source_ && source_->reader) source_->reader->abortReads();
    {
        std::lock_guard feeder(sourceMutex_);
        // The render side finds no file from here on; once the calls that
        // took the old one have ended it is no longer used.
        renderSource_.store(nullptr, std::memory_order_seq_cst);
        waitForRenderReads();
        old = std::move(source_);
        source_ = std::move(source);
        frameCount_.store(source_ ? source_->frameCount : 0, std::memory_order_release);
        renderPosition_.store(0, std::memory_order_release);
        requestedJump_.store(-1, std::memory_order_release);
        isReverse_.store(false, std::memory_order_release);
        slipPosition_.store(0.0, std::memory_order_release);
        playbackFinished_.store(false, std::memory_order_release);
        renderSource_.store(source_.get(), std::memory_order_release);
        fileLoaded_.store(source_ != nullptr, std::memory_order_release);
    }
    if (source_) {
        if (!threadManager_->isRunning()) threadManager_->runThread();
        wakeupReadThreadAndBlock(true);
    }
    // The old file is released here, on the main thread, never on the render side.
}

Value QOAudioFilePlayer::URL() const {
    std::lock_guard guard(stateMutex_);
    return m_url ? Value(*m_url) : Value();
}

Ref<Error> QOAudioFilePlayer::loadingError() const {
    std::lock_guard guard(stateMutex_);
    return loadingError_;
}

void QOAudioFilePlayer::setPlaying(bool playing) {
    bool was = playing_.exchange(playing && fileLoaded(), std::memory_order_acq_rel);
    if (was != playing) {
        willChangeValueForKey("playing");
        didChangeValueForKey("playing");
    }
}

float QOAudioFilePlayer::durationInSeconds() const {
    return static_cast<float>(secondsFromFrames(static_cast<double>(frameCount())));
}

std::int64_t QOAudioFilePlayer::currentFrame() const {
    const std::int64_t jump = requestedJump_.load(std::memory_order_acquire);
    return jumpPending(jump) ? jumpTarget(jump) : renderPosition_.load(std::memory_order_acquire);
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
    lastOffset_ = seconds;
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
    std::int64_t seen = requestedJump_.load(std::memory_order_acquire);
    while (!requestedJump_.compare_exchange_weak(seen, pendingJumpWord(seen, frame, true), std::memory_order_acq_rel)) {
    }
    countJump(frame);
    // The shadow position of slip mode runs on: a jump made while slipping
    // (a slice, a held cue, a loop's return) is left again at slip mode's end.
    if (!threadManager_->isRunning()) threadManager_->runThread();
    wakeupReadThreadAndBlock(true);
}

void QOAudioFilePlayer::setVolume(float volume) {
    if (!std::isfinite(volume)) return;
    volume_.store(volume, std::memory_order_relaxed);
}

void QOAudioFilePlayer::setLooping(bool looping) {
    looping_.store(looping, std::memory_order_release);
    willChangeValueForKey("looping");
    didChangeValueForKey("looping");
    wakeupReadThreadAndBlock(false);
}

Dictionary QOAudioFilePlayer::loopRegion() const {
    return Dictionary{{"loopStart", static_cast<float>(secondsFromFrames(static_cast<double>(loopStartFrame_.load())))},
                      {"loopEnd", static_cast<float>(secondsFromFrames(static_cast<double>(loopEndFrame_.load())))}};
}

void QOAudioFilePlayer::setLoopRegion(const Dictionary& region) {
    Value start = region.get("loopStart");
    Value end = region.get("loopEnd");
    if (!start.isNumber() || !end.isNumber()) return;
    double s = start.doubleValue(), e = end.doubleValue();
    if (!std::isfinite(s) || !std::isfinite(e)) return;
    if (e < s) std::swap(s, e);
    // The end first to zero: the render side never sees a region reaching past both old ends.
    loopEndFrame_.store(0, std::memory_order_release);
    loopStartFrame_.store(frameAt(s), std::memory_order_release);
    loopEndFrame_.store(frameAt(e), std::memory_order_release);
    willChangeValueForKey("loopRegion");
    didChangeValueForKey("loopRegion");
    wakeupReadThreadAndBlock(false);
}

void QOAudioFilePlayer::setAutoRepeat(bool autoRepeat) {
    autoRepeat_.store(autoRepeat, std::memory_order_relaxed);
    willChangeValueForKey("autoRepeat");
    didChangeValueForKey("autoRepeat");
}

void QOAudioFilePlayer::setSlipMode(bool slipMode) {
    bool was = slipMode_.load(std::memory_order_acquire);
    if (slipMode && !was) {
        slipStartJumpCount_.store(jumpCount_.load(std::memory_order_acquire), std::memory_order_release);
        slipPosition_.store(static_cast<double>(renderPosition_.load(std::memory_order_acquire)),
                            std::memory_order_release);
    }
    slipMode_.store(slipMode, std::memory_order_release);
    if (!slipMode && was && fileLoaded()) {
        // Back to where the deck would be had it played on.
        auto frame = static_cast<std::int64_t>(std::llround(slipPosition_.load(std::memory_order_acquire)));
        frame = std::clamp<std::int64_t>(frame, 0, frameCount_.load(std::memory_order_acquire));
        if (frame != renderPosition_.load(std::memory_order_acquire)) requestJump(frame);
    }
    willChangeValueForKey("slipMode");
    didChangeValueForKey("slipMode");
}

float QOAudioFilePlayer::currentSlipModeTimeInSeconds() const {
    if (!slipMode()) return currentTimeInSeconds();
    return static_cast<float>(secondsFromFrames(slipPosition_.load(std::memory_order_acquire)));
}

bool QOAudioFilePlayer::isSlipping() const {
    if (!slipMode()) return false;
    return std::fabs(slipPosition_.load(std::memory_order_acquire) -
                     static_cast<double>(renderPosition_.load(std::memory_order_acquire))) > kSlipDistance;
}

std::uint64_t QOAudioFilePlayer::nextTimeResetFrame() const {
    const std::int64_t jump = requestedJump_.load(std::memory_order_acquire);
    return jumpPending(jump) ? static_cast<std::uint64_t>(jumpTarget(jump)) : kNoResetFrame;
}

void QOAudioFilePlayer::cachePositionInSeconds(float seconds, std::int32_t withTag) {
    if (!(seconds >= 0.0f)) return;
    const std::int64_t frame = frameAt(seconds);
    std::lock_guard feeder(sourceMutex_);
    if (!source_ || frame >= source_->frameCount) return;
    source_->traverser->cachePosition(frame, withTag);
}

void QOAudioFilePlayer::fillArrayWithCurrentAudioFFT(float* array, std::uint32_t numberOfBins, bool, bool) {
    if (array) std::fill(array, array + numberOfBins, 0.0f);
}

bool QOAudioFilePlayer::wakeupReadThreadAndBlock(bool block) {
    if (block) {
        readLock_->lock();
    } else if (!readLock_->tryLock()) {
        return false;
    }
    readLock_->unlockWithCondition(QOAudioThreadManager::kConditionWorkRequested);
    return true;
}

std::uint32_t QOAudioFilePlayer::numFramesReady() const {
    Source* source = renderSource_.load(std::memory_order_acquire);
    return source ? framesReady(*source, isReverse_.load()) : 0;
}

QOAudioFilePlayer::KeptLoop QOAudioFilePlayer::loopToKeep(const Source& source, std::int64_t position) const {
    KeptLoop loop;
    const std::int64_t start = loopStartFrame_.load(std::memory_order_acquire);
    const std::int64_t end = loopEndFrame_.load(std::memory_order_acquire);
    if (looping_.load(std::memory_order_acquire) && start < end && start <= position && position < end)
        loop = {start, end};
    else if (autoRepeat_.load(std::memory_order_relaxed) && position < source.frameCount)
        loop = {0, source.frameCount};
    // Held whole with room for the frames ahead of the position and one
    // write; a longer one wraps through the feeder (see renderForward).
    if (loop.end - loop.start > bufferLength_ - 3 * static_cast<std::int64_t>(kMaxWriteFrames)) return {};
    return loop;
}

std::uint32_t QOAudioFilePlayer::framesReady(const Source& source, bool isReverse) const {
    const std::uint32_t readable = source.buffer->numFramesAvailableToReadIsReverse(isReverse);
    if (isReverse) return readable;
    const std::int64_t position = source.buffer->currentFilePositionOfReadOffset();
    const KeptLoop loop = loopToKeep(source, position);
    // A loop held whole plays on from the ring for as long as it runs.
    if (loop.active() && position + readable >= loop.end && source.buffer->holdsFilePosition(loop.start, false))
        return std::numeric_limits<std::uint32_t>::max();
    return readable;
}

}  // namespace mixlo
