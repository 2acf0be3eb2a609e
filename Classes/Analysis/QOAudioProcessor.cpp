// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/QOAudioProcessor.h"

#include <algorithm>
#include <exception>

#include "Classes/QOFilePlayer/FileReaderForURL.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOAudioProcessor, Operation) {}

StreamFormat QOAudioProcessor::format() {
    StreamFormat format;
    format.sampleRate = kAnalysisSampleRate;
    format.channels = 2;
    format.sampleType = SampleType::Float32;
    format.interleaved = false;
    return format;
}

QOAudioProcessor::QOAudioProcessor(Url url, Ref<Object> track) : url_(std::move(url)), track_(std::move(track)) {
    processors_.reserve(5);
}

QOAudioProcessor::~QOAudioProcessor() = default;

void QOAudioProcessor::setCachedFileDurationInSeconds(float seconds) {
    fileFrameCount_ = static_cast<std::int64_t>(static_cast<float>(format().sampleRate) * seconds);
}

void QOAudioProcessor::setDelegate(QOAudioProcessorDelegate* delegate) {
    std::lock_guard<std::mutex> guard(delegateMutex_);
    delegate_ = delegate;
}

QOAudioProcessorDelegate* QOAudioProcessor::delegate() const {
    std::lock_guard<std::mutex> guard(delegateMutex_);
    return delegate_;
}

float QOAudioProcessor::currentProgress() const {
    const auto total = fileFrameCount_.load();
    if (total <= 0) return 0.0f;
    return static_cast<float>(currentProgressFrames_.load()) / static_cast<float>(total);
}

Dictionary QOAudioProcessor::processingResultInfoForProcessors(const std::vector<Ref<QOProcessing>>& processors) {
    Dictionary result;
    for (const auto& processor : processors) {
        Dictionary info = processor->analyzeInfo();
        info.set("version", Value(analyzeInfoVersionOfClass(processor->classInfo())));
        result.set(analyzeInfoKeyOfClass(processor->classInfo()), Value(std::move(info)));
    }
    return result;
}

std::vector<std::pair<std::string, double>> QOAudioProcessor::processorProgresses() const {
    std::lock_guard<std::mutex> guard(takenMutex_);
    return progresses_;
}

Dictionary QOAudioProcessor::processingResultInfo() const {
    std::lock_guard<std::mutex> guard(takenMutex_);
    return result_;
}

void QOAudioProcessor::forgetTaken() {
    std::lock_guard<std::mutex> guard(takenMutex_);
    progresses_.clear();
    result_ = Dictionary();
}

void QOAudioProcessor::takeProgresses() {
    std::vector<std::pair<std::string, double>> progresses;
    progresses.reserve(processors_.size());
    for (const auto& processor : processors_)
        progresses.emplace_back(analyzeInfoKeyOfClass(processor->classInfo()), processor->currentProgress());
    std::lock_guard<std::mutex> guard(takenMutex_);
    progresses_ = std::move(progresses);
}

void QOAudioProcessor::releaseMainThreadWaits() {
    std::lock_guard<std::mutex> guard(waitMutex_);
    waitsReleased_ = true;
    waitChanged_.notify_all();
}

void QOAudioProcessor::sendToMain(std::function<void()> block, bool wait) {
    if (isMainThread()) {
        block();
        return;
    }
    Ref<QOAudioProcessor> self(this);
    if (!wait) {
        RunLoop::main().dispatchAsync([self, block = std::move(block)] { block(); });
        return;
    }
    auto done = std::make_shared<bool>(false);
    RunLoop::main().dispatchAsync([self, block = std::move(block), done] {
        block();
        std::lock_guard<std::mutex> guard(self->waitMutex_);
        *done = true;
        self->waitChanged_.notify_all();
    });
    std::unique_lock<std::mutex> lock(waitMutex_);
    waitChanged_.wait(lock, [&] { return *done || waitsReleased_; });
}

bool QOAudioProcessor::initFileReaderOnThread() {
    if (url_.string.empty() || (url_.isFileURL() && url_.path().empty())) {
        log("Warning: invalid file path passed to QOAudioProcessor initFileReaderOnThread");
        return false;
    }
    Dictionary options{{MXFileReaderOptionIsRealTime, Value(false)},
                       {MXFileReaderOptionCachedFileFrameCount, Value(fileFrameCount_.load())}};
    StreamFormat readerFormat = format();
    Ref<Error> error;
    fileReader_ = fileReaderForURL(url_, &readerFormat, options, &error);
    if (!fileReader_) {
        log("Processing error: could not load file '%@': %@", Value(url_), Value(error));
        return false;
    }
    traverser_ = make<MXAudioFileTraverser>(fileReader_);
    fileFrameCount_ = traverser_->frameCount();
    createProcessors(fileReader_->format(), fileFrameCount_.load());
    return true;
}

void QOAudioProcessor::createProcessors(const StreamFormat& format, std::int64_t totalFrameCount) {
    for (const std::string& name : classNames_) {
        const ClassInfo* info = ClassRegistry::shared().classNamed(name);
        Ref<Object> object = info && info->isSubclassOf(QOProcessing::staticClassInfo()) ? info->create() : nullptr;
        Ref<QOProcessing> processor(dynamic_cast<QOProcessing*>(object.get()));
        if (!processor) {
            log("Warning: processor could not find class for %@", name);
            continue;
        }
        if (processor->initWithAudioFormat(format, kFramesPerBlock, totalFrameCount, userInfo_))
            processors_.push_back(processor);
    }
    takeProgresses();
}

void QOAudioProcessor::main() {
    try {
        run();
    } catch (const std::exception& exception) {
        // A run that ends this way is still reported and completed: the deck
        // and the library queue wait for its end.
        log("Processing exception: %@", exception.what());
        processingDidFail_ = true;
        sendToMain(
            [this] {
                if (auto* d = delegate()) d->processorDidFinishProcessing(*this);
            },
            true);
        if (fileReader_) fileReader_->exitThread();
        processors_.clear();
        forgetTaken();
        traverser_ = nullptr;
        fileReader_ = nullptr;
    }
}

void QOAudioProcessor::run() {
    if (classNames_.empty()) {
        if (auto* d = delegate()) classNames_ = d->processorClassNamesForProcessor(*this);
    }
    bool opened = false;
    if (!classNames_.empty()) {
        opened = initFileReaderOnThread();
        if (!opened) processingDidFail_ = true;
    }
    sendToMain(
        [this] {
            if (auto* d = delegate()) d->processorDidStartProcessing(*this);
        },
        false);
    if (!opened) {
        sendToMain(
            [this] {
                if (auto* d = delegate()) d->processorDidFinishProcessing(*this);
            },
            false);
        return;
    }

    std::vector<float> left(kFramesPerBlock), right(kFramesPerBlock);
    AudioBufferList list;
    list.numberBuffers = 2;
    list.buffers[0].data = left.data();
    list.buffers[1].data = right.data();
    fileReader_->enterThread();
    std::uint32_t n = kFramesPerBlock;
    bool endAfterPass = false;
    while (!endAfterPass) {
        if (n == 0 || isCancelled() || traverser_->framesRemaining() < 1) break;
        auto read = [&] {
            n = static_cast<std::uint32_t>(std::min<std::int64_t>(traverser_->framesRemaining(), kFramesPerBlock));
            for (std::uint32_t c = 0; c < 2; ++c) list.buffers[c].dataByteSize = kFramesPerBlock * sizeof(float);
            return traverser_->readAudioIntoBuffer(&list, &n);
        };
        bool ok = read();
        for (int reread = 0; !ok && !traverser_->isReaderValid() && reread < kMaxRereads; ++reread) ok = read();
        if (!ok) endAfterPass = true;
        Value temporary;
        if (ok && n > 0) {
            Dictionary results;
            for (const auto& processor : processors_) {
                Value result = processor->processBuffer(list, n);
                if (result.kind() != Value::Kind::Dictionary) continue;
                Dictionary info = result.dictionaryValue();
                info.set("version", Value(analyzeInfoVersionOfClass(processor->classInfo())));
                results.set(analyzeInfoKeyOfClass(processor->classInfo()), Value(std::move(info)));
            }
            if (!results.empty()) temporary = Value(std::move(results));
            currentProgressFrames_ += n;
            std::vector<Ref<QOProcessing>> done;
            for (const auto& processor : processors_)
                if (processor->isDoneProcessing()) done.push_back(processor);
            if (done.size() == processors_.size()) break;
            if (!done.empty()) {
                for (const auto& processor : done) processor->finishProcessing();
                sendToMain(
                    [this, early = processingResultInfoForProcessors(done)] {
                        if (auto* d = delegate()) d->processorDidFinishProcessingPrematurely(*this, early);
                    },
                    true);
                std::erase_if(processors_, [&](const Ref<QOProcessing>& p) {
                    return std::find(done.begin(), done.end(), p) != done.end();
                });
            }
            takeProgresses();
        } else if (!traverser_->isReaderValid()) {
            processingDidFail_ = true;
            break;
        }
        if (isCancelled()) break;
        sendToMain(
            [this, temporary] {
                if (auto* d = delegate()) d->processorDidUpdateCurrentProgress(*this, temporary);
            },
            false);
    }
    if (!isCancelled() && !processingDidFail_) {
        for (const auto& processor : processors_) processor->finishProcessing();
        Dictionary result = processingResultInfoForProcessors(processors_);
        {
            std::lock_guard<std::mutex> guard(takenMutex_);
            result_ = std::move(result);
        }
        if (auto* d = delegate()) d->processorAboutToExitThread(*this);
    }
    sendToMain(
        [this] {
            if (auto* d = delegate()) d->processorDidFinishProcessing(*this);
        },
        true);
    fileReader_->exitThread();
    processors_.clear();
    forgetTaken();
    traverser_ = nullptr;
    fileReader_ = nullptr;
}

}  // namespace mixlo
