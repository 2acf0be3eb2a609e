// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQGlideTable.h"

#include <algorithm>
#include <cmath>

#include "effects/MinimalStandardRandom.h"
#include "effects/TQChunk.h"
#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {

constexpr std::int32_t kChunkTag = 918221533;

std::vector<std::unique_ptr<TQGlideTable>>& clipboard() {
    static std::vector<std::unique_ptr<TQGlideTable>> entries;
    return entries;
}

MinimalStandardRandom& sharedRandom() {
    static MinimalStandardRandom random(1);
    return random;
}

}  // namespace

TQGlideTable::TQGlideTable(TQSystemInfo* context, std::uint32_t steps, std::uint32_t patterns) : context_(context) {
    resize(steps, patterns);
    if (context_) context_->glideTables.push_back(this);
}

TQGlideTable::~TQGlideTable() {
    if (!context_) return;
    auto& list = context_->glideTables;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) list.erase(it);
}

void TQGlideTable::resize(std::uint32_t steps, std::uint32_t patterns) {
    stepCount_ = steps;
    patternCount_ = patterns;
    values_.assign(static_cast<std::size_t>(steps) * patterns, 0.0f);
    glides_.assign(static_cast<std::size_t>(steps) * patterns, 0u);
    currentPattern = std::min(currentPattern, patterns ? patterns - 1 : 0);
    currentGlidePattern = std::min(currentGlidePattern, patterns ? patterns - 1 : 0);
}

float TQGlideTable::value(std::uint32_t step) const {
    return step < stepCount_ ? values_[currentPattern * stepCount_ + step] : 0.0f;
}

std::uint32_t TQGlideTable::glide(std::uint32_t step) const {
    return step < stepCount_ ? glides_[currentGlidePattern * stepCount_ + step] : 0u;
}

void TQGlideTable::setStep(std::uint32_t step, float v, std::uint32_t g) {
    if (step >= stepCount_) return;
    row()[step] = v;
    glideRow()[step] = g;
}

void TQGlideTable::clear() {
    if (!patternCount_) return;
    std::fill(row(), row() + stepCount_, 0.0f);
    std::fill(glideRow(), glideRow() + stepCount_, 0u);
}

void TQGlideTable::randomise() {
    if (!patternCount_) return;
    MinimalStandardRandom& random = sharedRandom();
    for (std::uint32_t i = 0; i < stepCount_; ++i) {
        float r = random.next();
        if (density == 0.0f) {
            row()[i] = std::trunc(range * r + 0.5f);
        } else if (r <= density) {
            row()[i] = 0.0f;
        } else {
            row()[i] = std::trunc(random.next() * range + 0.5f);
        }
        glideRow()[i] = density < random.next() ? 1u : 0u;
    }
}

void TQGlideTable::rotateLeft(std::uint32_t start, std::uint32_t count) {
    std::uint32_t end = count == 0 ? stepCount_ : std::min(count, stepCount_);
    if (!patternCount_ || start + 1 >= end) return;
    float first = row()[start];
    for (std::uint32_t i = start; i + 1 < end; ++i) {
        row()[i] = row()[i + 1];
        glideRow()[i] = 0;
    }
    row()[end - 1] = first;
}

void TQGlideTable::rotateRight(std::uint32_t start, std::uint32_t count) {
    std::uint32_t end = count == 0 ? stepCount_ : std::min(count, stepCount_);
    if (!patternCount_ || start + 1 >= end) return;
    float lastValue = row()[end - 1];
    std::uint32_t lastGlide = glideRow()[end - 1];
    for (std::uint32_t i = end - 1; i > start; --i) {
        row()[i] = row()[i - 1];
        glideRow()[i] = glideRow()[i - 1];
    }
    row()[start] = lastValue;
    glideRow()[start] = lastGlide;
}

std::unique_ptr<TQGlideTable> TQGlideTable::clone() const {
    auto copy = std::make_unique<TQGlideTable>(nullptr, stepCount_, patternCount_);
    copy->values_ = values_;
    copy->glides_ = glides_;
    copy->currentPattern = currentPattern;
    copy->currentGlidePattern = currentGlidePattern;
    copy->kind = kind;
    copy->clipboardKey = clipboardKey;
    copy->range = range;
    copy->density = density;
    copy->clipStart_ = clipStart_;
    copy->clipEnd_ = clipEnd_;
    return copy;
}

void TQGlideTable::copyRange(std::uint32_t start, std::uint32_t end) const {
    if (clipboardKey == -1) return;
    auto& entries = clipboard();
    std::erase_if(entries, [&](const auto& e) { return e->clipboardKey == clipboardKey; });
    auto copy = clone();
    copy->clipStart_ = start;
    copy->clipEnd_ = end;
    entries.push_back(std::move(copy));
}

void TQGlideTable::pasteRange(std::uint32_t from, std::uint32_t to) {
    if (!patternCount_ || !stepCount_) return;
    auto& entries = clipboard();
    auto it =
        std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e->clipboardKey == clipboardKey; });
    if (it == entries.end()) return;
    const TQGlideTable& source = **it;
    if (!source.patternCount_ || !source.stepCount_) return;
    if (from == to) from = 0, to = stepCount_ - 1;
    std::uint32_t sourceStart = source.clipStart_, sourceEnd = source.clipEnd_;
    if (sourceStart == sourceEnd) sourceStart = 0, sourceEnd = source.stepCount_ >= 2 ? source.stepCount_ - 2 : 0;
    sourceEnd = std::min(sourceEnd, source.stepCount_ - 1);
    sourceStart = std::min(sourceStart, sourceEnd);
    to = std::min(to, stepCount_ - 1);
    std::uint32_t s = sourceStart;
    for (std::uint32_t i = from; i <= to; ++i) {
        row()[i] = source.value(s);
        glideRow()[i] = source.glide(s);
        s = s >= sourceEnd ? sourceStart : s + 1;
    }
}

void TQGlideTable::writeChunk(TQChunk& chunk) const {
    chunk.writeInt(kChunkTag);
    chunk.writeInt(1);
    chunk.writeInt(static_cast<std::int32_t>(patternCount_));
    chunk.writeInt(static_cast<std::int32_t>(stepCount_));
    chunk.writeInt(static_cast<std::int32_t>(currentPattern));
    chunk.writeInt(static_cast<std::int32_t>(range));
    for (std::uint32_t p = 0; p < patternCount_; ++p)
        for (std::uint32_t s = 0; s < stepCount_; ++s) {
            chunk.writeFloat(values_[p * stepCount_ + s]);
            chunk.writeInt(static_cast<std::int32_t>(glides_[p * stepCount_ + s]));
        }
}

bool TQGlideTable::readChunk(TQChunk& chunk, int flags) {
    std::size_t start = chunk.position();
    std::int32_t head[6];
    for (auto& word : head)
        if (!chunk.readInt(word)) return chunk.setPosition(start), false;
    std::int32_t patterns = head[2], steps = head[3];
    if (patterns < 0 || steps < 0) return chunk.setPosition(start), false;
    std::size_t cells = static_cast<std::size_t>(patterns) * static_cast<std::size_t>(steps);
    if (cells * 2 > chunk.wordCount() - chunk.position()) return chunk.setPosition(start), false;
    std::vector<float> values(cells);
    std::vector<std::uint32_t> glides(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        std::int32_t g;
        chunk.readFloat(values[i]);
        chunk.readInt(g);
        glides[i] = static_cast<std::uint32_t>(g);
    }
    if (flags & 1) return true;
    resize(static_cast<std::uint32_t>(steps), static_cast<std::uint32_t>(patterns));
    range = static_cast<float>(head[5]);
    values_ = std::move(values);
    glides_ = std::move(glides);
    return true;
}

}  // namespace mixlo
