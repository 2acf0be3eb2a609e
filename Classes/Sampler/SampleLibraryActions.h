// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "Classes/Model/SamplePlayer.h"
#include "Classes/Sampler/QOAudioSampleRecorderController.h"
#include "Classes/Sampler/QOSampleLibrary.h"

namespace mixlo {

// What the sample library screen does with a pad, without the screen:
// recording a sample from a deck onto the pad, and deleting a user sample
// with the pads that hold it emptied. Main thread.
class SampleLibraryActions {
public:
    // The recorders are the audio controller's sample recorders.
    explicit SampleLibraryActions(QOAudioSampleRecorderController& recorders,
                                  QOSampleLibrary& library = QOSampleLibrary::sharedLibrary())
        : recorders_(&recorders), library_(&library) {}

    // Press: the deck (1 or 2) records into the documents folder's first
    // free "Sample N.aif" (N from 1).
    void startRecording(std::int32_t deck);
    // Release: the recording stops; once its file is complete the user's
    // collections are brought up to date and the pad gets the new sample, or
    // is emptied when the file is not found among the samples.
    void endRecording(std::int32_t deck, SamplePlayer& pad);
    // Deletes a user sample; on success every pad holding it is emptied and
    // its collection lists its folder again.
    bool deleteSample(QOSample& sample);

private:
    Ref<QOAudioSampleRecorderController> recorders_;
    Ref<QOSampleLibrary> library_;
};

}  // namespace mixlo
