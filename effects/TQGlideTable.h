// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace mixlo {

class TQChunk;
class TQSystemInfo;

// A step-pattern store: patterns of step values with a glide flag per step,
// with the editing operations of the step editors and a chunk form.
// Registers itself with its context for its lifetime. Main thread only
// (the clipboard is shared by every table of the program).
class TQGlideTable {
public:
    TQGlideTable(TQSystemInfo* context, std::uint32_t steps, std::uint32_t patterns);
    ~TQGlideTable();
    TQGlideTable(const TQGlideTable&) = delete;
    TQGlideTable& operator=(const TQGlideTable&) = delete;

    void resize(std::uint32_t steps, std::uint32_t patterns);
    void clear();
    void randomise();
    void rotateLeft(std::uint32_t start, std::uint32_t count);
    void rotateRight(std::uint32_t start, std::uint32_t count);
    void copyRange(std::uint32_t start, std::uint32_t end) const;
    void pasteRange(std::uint32_t from, std::uint32_t to);
    std::unique_ptr<TQGlideTable> clone() const;

    void writeChunk(TQChunk& chunk) const;
    // Reads the chunk form; with bit 0 of `flags` set the words are consumed
    // and nothing is stored. False when the chunk ends early (nothing stored).
    bool readChunk(TQChunk& chunk, int flags);

    float value(std::uint32_t step) const;
    std::uint32_t glide(std::uint32_t step) const;
    void setStep(std::uint32_t step, float value, std::uint32_t glide);
    std::uint32_t stepCount() const { return stepCount_; }
    std::uint32_t patternCount() const { return patternCount_; }

    std::int32_t kind = 0;
    std::int32_t clipboardKey = -1;
    float range = 1.0f;
    float density = 0.0f;
    std::uint32_t currentPattern = 0;
    std::uint32_t currentGlidePattern = 0;

private:
    float* row() { return values_.data() + currentPattern * stepCount_; }
    std::uint32_t* glideRow() { return glides_.data() + currentGlidePattern * stepCount_; }

    TQSystemInfo* context_;
    std::vector<float> values_;
    std::vector<std::uint32_t> glides_;
    std::uint32_t stepCount_ = 0;
    std::uint32_t patternCount_ = 0;
    std::uint32_t clipStart_ = 0;
    std::uint32_t clipEnd_ = 0;
};

}  // namespace mixlo
