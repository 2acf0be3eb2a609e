// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <limits>

#include "watch/Messages/MessageChecks.h"

using namespace mixlo;
using namespace mixlo::watch;

namespace {

const std::vector<std::string> kTransitions{"MXTransition", "MXBackspinTransition", "MXEchoOutTransition"};

Dictionary deck(Dictionary contents) {
    return Dictionary{{"identifier", "turntableAction"}, {"contents", Value(std::move(contents))}};
}

Dictionary mixer(Dictionary contents) {
    return Dictionary{{"identifier", "mixerAction"}, {"contents", Value(std::move(contents))}};
}

Dictionary mixerParams(const char* key, Value value) {
    return mixer(Dictionary{{"action", 2}, {"params", Value(Dictionary{{key, value}})}});
}

Dictionary load(Value itemID) {
    return deck(Dictionary{{"turntable", 1}, {"action", 6}, {"params", Value(Dictionary{{"itemID", itemID}})}});
}

TEST(WatchRequestChecks, RequestsThePhoneTakes) {
    const Dictionary accepted[] = {
        Dictionary{},  // a wake-up
        deck(Dictionary{}),
        deck(Dictionary{{"turntable", 0}, {"action", 17}}),
        deck(Dictionary{{"turntable", 2}, {"action", std::int64_t{0}}}),
        mixer(Dictionary{{"action", 11}}),
        mixerParams("crossfaderPosition", 0.75),
        mixerParams("crossfaderPosition", 1),
        mixerParams("volume", 0.0f),
        mixerParams("transitionType", "MXBackspinTransition"),
        load("1A2B"),
        load("FFFFFFFFFFFFFFFF"),
    };
    for (const auto& request : accepted)
        EXPECT_EQ(checkWatchRequest(request, kTransitions), "") << Value(request).description();
}

TEST(WatchRequestChecks, RequestsThePhoneRefuses) {
    double nan = std::numeric_limits<double>::quiet_NaN();
    double inf = std::numeric_limits<double>::infinity();
    const Dictionary refused[] = {
        deck(Dictionary{{"turntable", "1"}}),
        deck(Dictionary{{"turntable", 1.0}}),
        deck(Dictionary{{"turntable", 3}}),
        deck(Dictionary{{"turntable", -1}}),
        deck(Dictionary{{"turntable", true}}),
        deck(Dictionary{{"action", 18}}),
        deck(Dictionary{{"action", -1}}),
        deck(Dictionary{{"action", true}}),
        deck(Dictionary{{"action", 2.0}}),
        mixer(Dictionary{{"action", 12}}),
        mixerParams("crossfaderPosition", nan),
        mixerParams("crossfaderPosition", inf),
        mixerParams("crossfaderPosition", 1.5),
        mixerParams("crossfaderPosition", "0.5"),
        mixerParams("crossfaderPosition", true),
        mixerParams("volume", -0.1),
        mixerParams("transitionType", "QOMidiModel"),
        mixerParams("transitionType", "../x"),
        mixerParams("transitionType", "MXUnheardOfTransition"),
        mixerParams("transitionType", 1),
        load("../1"),
        load("1g"),
        load("1a"),
        load(""),
        load("1FFFFFFFFFFFFFFFF"),
        load(0x1A2B),
        Dictionary{{"identifier", "turntableAction"}, {"contents", Value(Array{Value(1)})}},
        Dictionary{{"identifier", "turntableAction"}},
        Dictionary{{"identifier", "libraryAction"}, {"contents", Value(Dictionary{})}},
        Dictionary{{"identifier", 3}, {"contents", Value(Dictionary{})}},
        deck(Dictionary{{"params", "text"}}),
    };
    for (const auto& request : refused)
        EXPECT_NE(checkWatchRequest(request, kTransitions), "") << Value(request).description();
}

TEST(WatchFrameChecks, FramesFromAWatch) {
    Dictionary request{{"identifier", "mixerAction"}, {"contents", Value(Dictionary{{"action", 11}})}};
    auto library = [](Value action, Value params) {
        Dictionary contents{{"action", action}};
        if (!params.isNil()) contents.set("params", params);
        return Dictionary{{"type", "message"}, {"identifier", "libraryAction"}, {"contents", Value(contents)}};
    };
    struct Case {
        Dictionary frame;
        bool accepted;
    } cases[] = {
        {Dictionary{{"type", "request"}, {"request", Value(request)}}, true},
        {Dictionary{{"type", "request"}, {"request", Value(request)}, {"replyID", 7}}, true},
        {Dictionary{{"type", "request"}, {"request", Value(request)}, {"replyID", "7"}}, false},
        {Dictionary{{"type", "request"}, {"request", Value(Array{})}}, false},
        {Dictionary{{"type", "request"}}, false},
        {library(Value(3), Value(Dictionary{})), true},
        {library(Value(5), Value()), true},
        {library(Value(2), Value(Dictionary{})), false},
        {library(Value(6), Value(Dictionary{})), false},
        {library(Value(), Value(Dictionary{})), false},
        {library(Value(4), Value("x")), false},
        {Dictionary{{"type", "message"}, {"identifier", "mixerStatus"}, {"contents", Value(Dictionary{})}}, false},
        {Dictionary{{"type", "reply"}, {"replyID", 1}, {"contents", Value(Dictionary{})}}, false},
        {Dictionary{{"type", "anything"}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkFrameFromWatch(c.frame, kTransitions).empty(), c.accepted) << Value(c.frame).description();
}

TEST(WatchFrameChecks, FramesFromAPhone) {
    auto message = [](Value identifier, Value contents) {
        return Dictionary{{"type", "message"}, {"identifier", identifier}, {"contents", contents}};
    };
    struct Case {
        Dictionary frame;
        bool accepted;
    } cases[] = {
        {message(Value("turntableStatus1"), Value(Dictionary{})), true},
        {message(Value("turntableStatus2"), Value(Dictionary{})), true},
        {message(Value("turntableSongInfo0"), Value(Dictionary{})), true},
        {message(Value("mixerStatus"), Value(Dictionary{})), true},
        {message(Value("turntableStatus0"), Value(Dictionary{})), false},
        {message(Value("turntableStatus3"), Value(Dictionary{})), false},
        {message(Value("libraryAction"), Value(Dictionary{})), false},
        {message(Value("mixerStatus"), Value(Array{})), false},
        {message(Value(1), Value(Dictionary{})), false},
        {Dictionary{{"type", "reply"}, {"replyID", 1}, {"contents", Value(Dictionary{})}}, true},
        {Dictionary{{"type", "reply"}, {"replyID", 1.5}, {"contents", Value(Dictionary{})}}, false},
        {Dictionary{{"type", "reply"}, {"replyID", 1}}, false},
        {Dictionary{{"type", "request"}, {"request", Value(Dictionary{})}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkFrameFromPhone(c.frame).empty(), c.accepted) << Value(c.frame).description();
}

}  // namespace
