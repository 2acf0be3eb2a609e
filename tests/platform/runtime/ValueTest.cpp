#include <gtest/gtest.h>

#include "platform/runtime/Value.h"
#include "platform/runtime/Object.h"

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

TEST(Url, FileUrlsRoundTripPathsWithSpacesAndExtensions) {
    Url u = Url::fileURL("/music/My Track.ogg");
    EXPECT_EQ(u.string, "file:///music/My%20Track.ogg");
    EXPECT_TRUE(u.isFileURL());
    EXPECT_EQ(u.path(), "/music/My Track.ogg");
    EXPECT_EQ(u.pathExtension(), "ogg");
    EXPECT_EQ(Url{"spotify:track:abc"}.scheme(), "spotify");
}
