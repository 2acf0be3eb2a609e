// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/Value.h"

using namespace mixlo;

TEST(Value, NumericKindsStayApartButReadAcross) {
    struct Case {
        Value value;
        Value::Kind kind;
        double asDouble;
        std::int32_t asInt;
        bool asBool;
    };
    const Case cases[] = {
        {Value(true), Value::Kind::Bool, 1.0, 1, true},
        {Value(std::int32_t(-7)), Value::Kind::Int32, -7.0, -7, true},
        {Value(std::int64_t(1) << 40), Value::Kind::Int64, 1099511627776.0, 0, true},
        {Value(0.5f), Value::Kind::Float, 0.5, 0, true},
        {Value(2.75), Value::Kind::Double, 2.75, 2, true},
        {Value("12.5"), Value::Kind::String, 12.5, 12, true},
        {Value("NO"), Value::Kind::String, 0.0, 0, false},
        {Value(), Value::Kind::Nil, 0.0, 0, false},
        {Value::null(), Value::Kind::Null, 0.0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.description());
        EXPECT_EQ(c.value.kind(), c.kind);
        EXPECT_DOUBLE_EQ(c.value.doubleValue(), c.asDouble);
        if (c.kind != Value::Kind::Int64) {
            EXPECT_EQ(c.value.intValue(), c.asInt);
        }
        EXPECT_EQ(c.value.boolValue(), c.asBool);
    }
}

TEST(Value, EqualityComparesNumbersByValueAndObjectsByIdentity) {
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_EQ(Value(0.5f), Value(0.5));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_NE(Value(), Value::null());
    auto a = make<Object>();
    auto b = make<Object>();
    EXPECT_EQ(Value(a), Value(a));
    EXPECT_NE(Value(a), Value(b));
    EXPECT_EQ(Value(Array{1, "x"}), Value(Array{1, "x"}));
}

TEST(Value, UnsignedIntegersAboveTheSignedRangeKeepTheirValue) {
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    const Value top = Value::unsignedInteger(max);
    EXPECT_EQ(top.kind(), Value::Kind::UInt64);
    EXPECT_TRUE(top.isNumber());
    EXPECT_EQ(top.uint64Value(), max);
    EXPECT_EQ(top.description(), "18446744073709551615");
    EXPECT_DOUBLE_EQ(top.doubleValue(), 18446744073709551615.0);
    // Same bits, other number: 2^64 - 1 is not -1, and 2^63 is not -2^63.
    EXPECT_NE(top, Value(-1));
    EXPECT_NE(Value::unsignedInteger(std::uint64_t(1) << 63), Value(std::numeric_limits<std::int64_t>::min()));
    EXPECT_EQ(Value::unsignedInteger(5), Value(5));
    EXPECT_EQ(Value::unsignedInteger(1), Value(true));
    EXPECT_EQ(top, Value::unsignedInteger(max));
}

TEST(Value, DictionaryKeepsInsertionOrderAndNilRemoves) {
    Dictionary d{{"b", 1}, {"a", 2}, {"c", 3}};
    d.set("a", 20);
    d.set("b", Value());
    std::vector<std::string> keys;
    for (const auto& [k, v] : d) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(d.get("a"), Value(20));
    EXPECT_EQ(Value(d).description(), "{a = 20; c = 3}");
}

namespace {

// What a dictionary should hold, kept the plainest way: every key in the order
// it was added, removed ones blanked out, and a map from key to its place.
struct DictionaryModel {
    std::vector<std::optional<std::pair<std::string, int>>> entries;
    std::unordered_map<std::string, std::size_t> places;

    void set(const std::string& key, int value) {
        auto [it, added] = places.try_emplace(key, entries.size());
        if (added)
            entries.emplace_back(std::pair{key, value});
        else
            entries[it->second]->second = value;
    }
    bool remove(const std::string& key) {
        auto it = places.find(key);
        if (it == places.end()) return false;
        entries[it->second].reset();
        places.erase(it);
        return true;
    }
};

// Order and contents by iteration, then every key of the pool by lookup.
void expectMatches(const Dictionary& d, const DictionaryModel& model, const std::vector<std::string>& pool) {
    ASSERT_EQ(d.size(), model.places.size());
    auto expected = model.entries.begin();
    for (const auto& [k, v] : d) {
        while (!*expected) ++expected;
        ASSERT_EQ(k, (*expected)->first) << "out of order";
        ASSERT_EQ(v.intValue(), (*expected)->second) << k;
        ++expected;
    }
    for (const std::string& key : pool) {
        auto it = model.places.find(key);
        const Value* found = d.find(key);
        if (it == model.places.end()) {
            ASSERT_EQ(found, nullptr) << key;
        } else {
            ASSERT_NE(found, nullptr) << key;
            ASSERT_EQ(found->intValue(), model.entries[it->second]->second) << key;
        }
    }
}

std::vector<std::string> keyPool(int count) {
    std::vector<std::string> pool;
    for (int i = 0; i < count; ++i) pool.push_back("key" + std::to_string(i));
    return pool;
}

}  // namespace

// A file with a few hundred thousand keys must read in linear time, and the
// index that allows it must keep order and contents exact through every change.
TEST(Value, LargeDictionaryKeepsOrderAndContentsThroughSetReplaceAndRemove) {
    const int n = 200000;
    const std::vector<std::string> pool = keyPool(n + 100);  // the last 100 are never set
    enum class Op { Set, SetNil, Remove };
    struct Phase {
        const char* what;
        Op op;
        int first, last, stride;
        int offset;  // what a set stores is the step's number plus this
    };
    const Phase phases[] = {
        {"add every key", Op::Set, 0, n, 1, 0},
        {"replace every third", Op::Set, 0, n, 3, -n},
        {"remove every 4999th, the first among them", Op::Remove, 0, n, 4999, 0},
        {"remove the last", Op::Remove, n - 1, n, 1, 0},
        {"nil removes every 5003rd", Op::SetNil, 500, n, 5003, 0},
        {"removed keys are gone", Op::Remove, 0, n, 4999, 0},
        {"removed keys come back at the end", Op::Set, 0, n, 2 * 4999, n},
        {"keys never set are not there to remove", Op::Remove, n, n + 100, 1, 0},
        {"remove a run of the last added", Op::Remove, n - 300, n, 1, 0},
    };
    Dictionary d;
    DictionaryModel model;
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.what);
        int disagreements = 0;
        for (int i = phase.first; i < phase.last; i += phase.stride) {
            // Scattered, so that insertion order is not the keys' own order.
            const std::string& key = pool[i < n ? (i * 7919LL) % n : i];
            switch (phase.op) {
            case Op::Set:
                d.set(key, i + phase.offset);
                model.set(key, i + phase.offset);
                break;
            case Op::SetNil:
                d.set(key, Value());
                model.remove(key);
                break;
            case Op::Remove:
                disagreements += d.remove(key) != model.remove(key);
                break;
            }
        }
        EXPECT_EQ(disagreements, 0);
        ASSERT_NO_FATAL_FAILURE(expectMatches(d, model, pool));
    }
}

// Random changes over few keys, where removals shift many index slots and
// positions, and around the size where the index is first built.
TEST(Value, DictionaryMatchesAModelUnderRandomChurn) {
    struct Case {
        const char* what;
        int keys;
        int operations;
    };
    const Case cases[] = {
        {"around the size where the index starts", 24, 20000},
        {"a large index under heavy churn", 1000, 60000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> pool = keyPool(c.keys);
        std::mt19937 random(12345);
        Dictionary d;
        DictionaryModel model;
        int disagreements = 0;
        for (int op = 0; op < c.operations; ++op) {
            const std::string& key = pool[random() % pool.size()];
            switch (random() % 4) {
            case 0:
            case 1:
                d.set(key, op);
                model.set(key, op);
                break;
            case 2:
                disagreements += d.remove(key) != model.remove(key);
                break;
            case 3:
                d.set(key, Value());
                model.remove(key);
                break;
            }
            if (op % 1000 == 999) {
                ASSERT_NO_FATAL_FAILURE(expectMatches(d, model, pool));
            }
        }
        EXPECT_EQ(disagreements, 0);
    }
}

TEST(Value, LargeDictionaryCopiesStandAloneAndCompareRegardlessOfOrder) {
    const std::vector<std::string> pool = keyPool(5000);
    Dictionary forward, backward;
    for (std::size_t i = 0; i < pool.size(); ++i) forward.set(pool[i], int(i));
    for (std::size_t i = pool.size(); i-- > 0;) backward.set(pool[i], int(i));
    EXPECT_EQ(forward, backward);

    Dictionary copy = forward;
    copy.remove(pool[10]);
    copy.set("extra", 1);
    EXPECT_NE(copy, forward);
    EXPECT_EQ(forward.get(pool[10]), Value(10));
    EXPECT_FALSE(forward.contains("extra"));
    EXPECT_EQ(copy.get(pool[11]), Value(11));
    EXPECT_EQ(copy.get("extra"), Value(1));

    copy.remove("extra");
    copy.set(pool[10], 11);
    EXPECT_NE(copy, forward);  // same keys, one value differs
}

TEST(Url, FileUrlsRoundTripPathsWithSpacesAndExtensions) {
    Url u = Url::fileURL("/music/My Track.ogg");
    EXPECT_EQ(u.string, "file:///music/My%20Track.ogg");
    EXPECT_TRUE(u.isFileURL());
    EXPECT_EQ(u.path(), "/music/My Track.ogg");
    EXPECT_EQ(u.pathExtension(), "ogg");
    EXPECT_EQ(Url{"spotify:track:abc"}.scheme(), "spotify");
}
