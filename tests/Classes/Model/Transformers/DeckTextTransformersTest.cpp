// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <limits>

#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Transformers/EQintervalTransformer.h"
#include "Classes/Model/Transformers/TransformerClasses.h"
#include "Classes/Model/Turntable.h"

using namespace mixlo;

namespace {
// The shared transformer of that name, as bindings find it.
Ref<ValueTransformer> named(const char* name) {
    registerTransformerClasses();
    return ValueTransformer::valueTransformerForName(name);
}
Value transformed(const char* name, const Value& in) { return named(name)->transformedValue(in); }
}  // namespace

TEST(DeckTextTransformers, FormatTempoGainAndBeatTexts) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* transformer;
        Value in;
        const char* out;  // null: none
    } cases[] = {
        {"TempoPercentTransformer", Value(1.0f), "0%"},
        {"TempoPercentTransformer", Value(1.05f), "5.0%"},
        {"TempoPercentTransformer", Value(0.9f), "-10.0%"},
        {"TempoPercentTransformer", Value(1.0000001), "0%"},
        {"TempoTextLabelTransformer", Value(1.0f), "TEMPO"},
        {"TempoTextLabelTransformer", Value(1.08f), "+8.00%"},
        {"TempoTextLabelTransformer", Value(0.92f), "-8.00%"},
        {"TempoBPMTextLabelTransformer", Value(1.0f), "BPM"},
        {"TempoBPMTextLabelTransformer", Value(1.1f), "+10.00%"},
        {"EQdbTransformer", Value(0), "0dB"},
        {"EQdbTransformer", Value(0.0004), "0dB"},
        {"EQdbTransformer", Value(-6), "-6.00dB"},
        {"BeatIntervalTransformer", Value(4), "4"},
        {"BeatIntervalTransformer", Value(1), "1"},
        {"BeatIntervalTransformer", Value(1.5), "1"},
        {"BeatIntervalTransformer", Value(0.5), "1/2"},
        {"BeatIntervalTransformer", Value(0.25), "1/4"},
        {"BeatIntervalTransformer", Value(0.125), "1/8"},
        {"BeatIntervalTransformer", Value(0.3), "1/3"},
        // No count to print: none, as for a value of the wrong kind.
        {"BeatIntervalTransformer", Value(0), nullptr},
        {"BeatIntervalTransformer", Value(-2), nullptr},
        {"BeatIntervalTransformer", Value(inf), nullptr},
        {"BeatIntervalTransformer", Value(std::numeric_limits<double>::quiet_NaN()), nullptr},
        {"BeatIntervalTransformer", Value(1e-12), nullptr},
        {"BeatIntervalTransformer", Value(3e9), nullptr},
        {"BeatIntervalLabelTransformer", Value(1), "1 Beat"},
        {"BeatIntervalLabelTransformer", Value(2), "2 Beats"},
        {"BeatIntervalLabelTransformer", Value(0.5), "1/2 Beat"},
        {"BeatIntervalLabelTransformer", Value(0), nullptr},
        {"NegateBooleanTransformer", Value(true), nullptr},
    };
    for (const Case& c : cases) {
        Value out = transformed(c.transformer, c.in);
        if (std::string(c.transformer) == "NegateBooleanTransformer") {
            EXPECT_EQ(out, Value(false));
            continue;
        }
        if (c.out) {
            EXPECT_EQ(out.stringValue(), c.out) << c.transformer << " " << c.in.description();
        } else {
            EXPECT_TRUE(out.isNil()) << c.transformer << " " << c.in.description() << " gave " << out.description();
        }
    }
    for (const char* name : {"TempoPercentTransformer", "TempoTextLabelTransformer", "TempoBPMTextLabelTransformer",
                             "EQdbTransformer", "BeatIntervalTransformer", "BeatIntervalLabelTransformer"})
        EXPECT_TRUE(transformed(name, Value("1.0")).isNil()) << name;
}

TEST(DeckTextTransformers, TempoTextReadsBackAsARatioAndNeverAsANonFiniteOne) {
    auto t = named("TempoPercentTransformer");
    ASSERT_TRUE(t->allowsReverseTransformation());
    struct Case {
        const char* text;
        float ratio;
    } cases[] = {{"5.0%", 1.05f}, {"-10", 0.9f}, {"0%", 1.0f},    {"abc", 1.0f},
                 {"inf%", 1.0f},  {"nan", 1.0f}, {"1e999", 1.0f}, {"", 1.0f}};
    for (const Case& c : cases) {
        Value out = t->reverseTransformedValue(Value(c.text));
        EXPECT_FLOAT_EQ(out.floatValue(), c.ratio) << c.text;
    }
    EXPECT_TRUE(t->reverseTransformedValue(Value(5)).isNil());

    auto negate = named("NegateBooleanTransformer");
    ASSERT_TRUE(negate->allowsReverseTransformation());
    EXPECT_EQ(negate->reverseTransformedValue(Value(false)), Value(true));
    EXPECT_TRUE(negate->transformedValue(Value("YES")).isNil());
}

TEST(EQintervalTransformer, ABandWithoutRangeMapsOntoItself) {
    Ref<Effect> low = currentModel().turntable1()->effect("lowEQ");
    const float min = low->minValue(), max = low->maxValue(), def = low->defaultValue();
    auto t = make<EQintervalTransformer>();
    struct Case {
        float min, max, def, in;
    } cases[] = {{3, 3, 3, 3}, {3, 3, 3, 7}, {0, 0, 0, -1}};
    for (const Case& c : cases) {
        low->setRange(c.min, c.max);
        low->setDefaultValue(c.def);
        EXPECT_FLOAT_EQ(t->transformedValue(Value(c.in)).floatValue(), c.in);
        EXPECT_FLOAT_EQ(t->reverseTransformedValue(Value(c.in)).floatValue(), c.in);
    }
    // The worked example: 0…4 with the flat value at 1.
    low->setRange(0, 4);
    low->setDefaultValue(1);
    for (auto [model, position] : {std::pair{1.0f, 2.0f}, {2.5f, 3.0f}, {0.5f, 1.0f}}) {
        EXPECT_FLOAT_EQ(t->transformedValue(Value(model)).floatValue(), position);
        EXPECT_FLOAT_EQ(t->reverseTransformedValue(Value(position)).floatValue(), model);
    }
    low->setRange(min, max);
    low->setDefaultValue(def);
}
