// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/units/AudioComponents.h"
#include "platform/audio/units/ReverbUnit.h"

namespace mixlo {
namespace {

TEST(AudioComponentsTest, FindsTheFirstMatchAnEmptyFieldMatchingAny) {
    const AudioComponents& shared = AudioComponents::shared();
    const AudioUnitDescription reverb = ReverbUnit::kindDescription();
    struct Case {
        AudioUnitDescription asked;
        bool found;
    };
    for (const Case& c : {Case{{"aufx", "", "appl"}, true}, Case{reverb, true}, Case{{"", "", ""}, true},
                          Case{{"aufx", "xxxx", "appl"}, false}, Case{{"aumx", "", "appl"}, false},
                          Case{{"aufx", "", "othr"}, false}}) {
        const AudioComponents::Component* found = shared.findFirst(c.asked);
        EXPECT_EQ(found != nullptr, c.found) << c.asked.type << "/" << c.asked.subtype << "/" << c.asked.manufacturer;
        if (found) {
            EXPECT_EQ(found->description, reverb);
        }
    }
    Ref<AudioUnit> unit = shared.instantiate({"aufx", "", "appl"});
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->componentDescription(), reverb);
    EXPECT_FALSE(AudioComponents().instantiate({"aufx", "", "appl"}));
}

// Plays an impulse at the first frame it is asked for, then silence.
struct Impulse {
    bool sent = false;
    static AudioStatus render(void* context, std::uint32_t*, const AudioTimeStamp*, std::uint32_t, std::uint32_t frames,
                              AudioBufferList* data) {
        auto* self = static_cast<Impulse*>(context);
        for (std::uint32_t c = 0; c < data->numberBuffers; ++c) std::fill_n(data->channel(c), frames, 0.0f);
        if (!self->sent) data->channel(0)[0] = data->channel(1)[0] = 1.0f;
        self->sent = true;
        return kAudioNoErr;
    }
};

TEST(AudioComponentsTest, ReverbUnitIsStereoAndClearsItsTailOnReset) {
    auto reverb = make<ReverbUnit>();
    StreamFormat mono;
    mono.channels = 1;
    EXPECT_EQ(reverb->setStreamFormat(AudioUnitScope::Input, 0, mono), kAudioUnitErrFormatNotSupported);
    Impulse impulse;
    ASSERT_EQ(reverb->setRenderCallback(0, {&Impulse::render, &impulse}), kAudioNoErr);
    ASSERT_EQ(reverb->initialize(), kAudioNoErr);
    std::vector<float> left(512), right(512);
    AudioBufferList out;
    out.numberBuffers = 2;
    out.buffers[0] = {1, 512 * 4, left.data()};
    out.buffers[1] = {1, 512 * 4, right.data()};
    auto energyOfNextSlices = [&](int slices) {
        double e = 0;
        for (int s = 0; s < slices; ++s) {
            EXPECT_EQ(reverb->render(nullptr, nullptr, 0, 512, &out), kAudioNoErr);
            for (std::size_t i = 0; i < 512; ++i) e += double(left[i]) * left[i] + double(right[i]) * right[i];
        }
        return e;
    };
    EXPECT_GT(energyOfNextSlices(20), 1.0);  // the impulse and its tail
    EXPECT_GT(energyOfNextSlices(1), 0.0);   // still ringing
    reverb->reset();
    EXPECT_EQ(energyOfNextSlices(4), 0.0);
}

}  // namespace
}  // namespace mixlo
