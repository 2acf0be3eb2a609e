// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "Classes/Model/SamplePlayer.h"
#include "Classes/Sampler/Samples/QOSampleLibrary.h"

namespace mixlo {

// What the sample library screen does with a pad, without the screen:
// recording a sample from a deck onto the pad, and deleting a user sample
// with the pads that hold it emptied. Recording goes through the action
// model's "recordSample" of the deck and the deck recorder's model keys, so
// nothing here reaches the engine. Main thread.
class SampleLibraryActions {
public:
    explicit SampleLibraryActions(QOSampleLibrary& library = QOSampleLibrary::sharedLibrary()) : library_(&library) {}

    // Press: the deck (1 or 2) records into the documents folder's first
    // free "Sample N.aif" (N from 1). Another tag does nothing.
    void startRecording(std::int32_t deck);
    // Release: the recording stops; once the deck recorder's "isProcessing"
    // clears (its file complete) the user's collections are brought up to
    // date and the pad gets the new sample, or is emptied when the file is
    // not found among the samples. A tag without a deck recorder does nothing.
    void endRecording(std::int32_t deck, SamplePlayer& pad);
    // Deletes a user sample; on success every pad holding it is emptied and
    // its collection lists its folder again.
    bool deleteSample(QOSample& sample);

private:
    Ref<QOSampleLibrary> library_;
};

}  // namespace mixlo
