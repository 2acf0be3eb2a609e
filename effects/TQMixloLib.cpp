// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQMixloLib.h"

#include <algorithm>
#include <cmath>

#include "effects/EffectFactory.h"
#include "effects/EngineConstants.h"
#include "effects/PresetBody.h"
#include "effects/PresetFile.h"
#include "effects/TQChunk.h"
#include "effects/TimeParameters.h"

namespace mixlo {

std::unique_ptr<TQMixloEffectInterface> createEffectEngine(int type, double sampleRate) {
    int engineId = engineIdForType(type);
    if (engineId < 0) return nullptr;
    return TQMixloLib::create(engineId, sampleRate, createEffect);
}

TQMixloLib::TQMixloLib(double sampleRate) : context_(sampleRate, &listeners_) { listeners_.reserve(8); }

std::unique_ptr<TQMixloLib> TQMixloLib::create(int engineId, double sampleRate, EffectMaker makeEffect) {
    std::unique_ptr<TQMixloLib> lib(new TQMixloLib(sampleRate));
    std::unique_ptr<TQEffect> effect = makeEffect(engineId < 0 ? 17 : engineId, &lib->context_);
    if (!effect) return nullptr;
    lib->engine_ = std::make_unique<ZodeDazuze>(&lib->context_, &lib->values_, &lib->state_, std::move(effect));
    const float knobAmounts[6] = {0.0f, 0.99f, 0.1f, 0.9f, 0.1f, 0.9f};
    std::copy(std::begin(knobAmounts), std::end(knobAmounts), lib->values_.settings.begin() + 5);
    return lib;
}

// The slot engine (with its effect and modulators) leaves the tempo-listener
// list before the list goes.
TQMixloLib::~TQMixloLib() { engine_.reset(); }

void TQMixloLib::setBPM(double tempo) {
    if (!std::isfinite(tempo) || tempo == context_.tempo) return;
    tempo = std::max(tempo, kEngineMinTempo);
    if (tempo < kEngineMaxTempo) context_.setTempo(tempo);
    for (TQBPMChangeInterface* listener : listeners_) listener->tempoChanged();
}

void TQMixloLib::setKnob(float value) {
    if (!std::isfinite(value)) return;
    values_.knob = value;
    engine_->knobChanged();
}

void TQMixloLib::setOption(int option, int value) {
    // Only the slice arranger's re-record switch is an option.
    if (option == 4 && engine_->effect().engineId() == 17)
        engine_->effect().setParameterMode(4, static_cast<std::uint32_t>(value));
}

void TQMixloLib::setActive(bool on) {
    state_ = on ? StartRequested : StopRequested;
    countdown_ = 0;
}

void TQMixloLib::startNow() {
    state_ = Idle;
    engine_->switchOn();
    engine_->running = 1.0f;
    countdown_ = -1;
}

bool TQMixloLib::process(float* left, float* right, int frames, double beatPosition) {
    if (frames <= 0) return engine_->running != 0.0f;
    context_.beatPosition = static_cast<float>(beatPosition);
    double position = context_.beatPosition;
    const double increment =
        ((beatPosition + frames / static_cast<double>(context_.samplesPerBeat)) - position) / frames;

    if (state_ == StopRequested) {
        state_ = Idle;
        engine_->requestStop();
    } else if (state_ == StartRequested) {
        int grid = engine_->startQuantise;
        if (grid == 0 || beatPosition < 0.0) {
            startNow();
        } else {
            std::uint32_t distance = framesToNextGridPoint(grid, beatPosition, context_.samplesPerBeat);
            countdown_ = static_cast<int>(std::min<std::uint32_t>(distance, 0x7fffffff));
            state_ = WaitingForBoundary;
            if (countdown_ < 1) startNow();
        }
    }

    int limit = frames;
    if (state_ == WaitingForBoundary && countdown_ > 0 && countdown_ < frames) limit = countdown_;
    int remaining = frames;
    while (remaining > 0) {
        int slice = std::min({limit, remaining, kEngineSliceFrames});
        if (engine_->running > 0.0f) engine_->process(left, right, slice);
        remaining -= slice;
        position += increment * slice;
        context_.beatPosition = static_cast<float>(position);
        left += slice;
        right += slice;
        limit -= slice;
        if (state_ == WaitingForBoundary) {
            countdown_ -= slice;
            if (countdown_ <= 0) {
                startNow();
                limit = remaining;
            } else if (limit <= 0) {
                limit = std::min(countdown_, remaining);
            }
        } else if (limit <= 0) {
            limit = remaining;
        }
    }
    return engine_->running != 0.0f;
}

int TQMixloLib::loadPreset(const std::string& path) {
    TQChunk chunk;
    if (!chunk.loadFromFile(path, static_cast<std::size_t>(kPresetMaxBytes))) return kPresetUnreadable;
    return loadPresetChunk(chunk);
}

int TQMixloLib::loadPresetChunk(TQChunk& chunk) {
    if (chunk.bytes().empty() || chunk.bytes().size() > static_cast<std::size_t>(kPresetMaxBytes))
        return kPresetUnreadable;
    PresetHeader header;
    int result = readPresetHeader(chunk, header);
    if (result != kPresetLoaded) return result;
    PresetBody body;
    switch (readPresetBody(chunk, engine_->effect().engineId(), body)) {
    case PresetBodyRead::OtherEffect:
        return kPresetOtherEffect;
    case PresetBodyRead::Invalid:
        return kPresetInvalid;
    case PresetBodyRead::Read:
        break;
    }
    if (!presetBodyValid(body, engine_->effect())) return kPresetInvalid;
    engine_->applyPresetBody(body);
    return kPresetLoaded;
}

std::vector<double> TQMixloLib::stateDump() const {
    std::vector<double> out;
    out.push_back(state_);
    out.push_back(countdown_);
    out.push_back(context_.tempo);
    engine_->appendState(out);
    return out;
}

}  // namespace mixlo
