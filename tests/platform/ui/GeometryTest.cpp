// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <numbers>

#include "platform/ui/Geometry.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

TEST(GeometryTest, RectangleOperations) {
    Rect a{0, 0, 10, 10}, b{5, 5, 10, 10}, apart{20, 20, 1, 1}, empty{3, 3, 0, 5};
    EXPECT_EQ(a.intersection(b), (Rect{5, 5, 5, 5}));
    EXPECT_EQ(a.intersection(apart), Rect{});
    EXPECT_EQ(a.unionWith(b), (Rect{0, 0, 15, 15}));
    EXPECT_EQ(a.unionWith(empty), a) << "an empty side is ignored";
    EXPECT_TRUE(a.contains({0, 0}));
    EXPECT_FALSE(a.contains({10, 5})) << "right edge outside";
    EXPECT_TRUE(Rect(0, 0, std::nan(""), 4).isEmpty());

    struct Case {
        Rect in, out;
    };
    const Case integral[] = {
        {{0.5, 0.5, 1, 1}, {0, 0, 2, 2}},
        {{1, 2, 3, 4}, {1, 2, 3, 4}},
        {{-0.2, 9.9999999999, 1.2, 0.1}, {-1, 10, 2, 1}},
        {{0, 0, 0, 3}, {}},
    };
    for (const auto& c : integral) EXPECT_EQ(c.in.integral(), c.out);
}

TEST(GeometryTest, TransformsInvertAndSplitIntoParts) {
    const AffineTransform cases[] = {
        AffineTransform::identity(),
        AffineTransform::rotation(std::numbers::pi),
        AffineTransform::rotation(-2.5).concat(AffineTransform::translation(3, -7)),
        AffineTransform::scale(2, 0.5)
            .concat(AffineTransform::rotation(0.7))
            .concat(AffineTransform::translation(1, 2)),
        AffineTransform::scale(-1, 1),  // a mirror: its parts still rebuild it
    };
    for (const auto& t : cases) {
        auto inv = t.inverted();
        ASSERT_TRUE(inv);
        Point p{3.25, -8.5};
        Point back = inv->apply(t.apply(p));
        EXPECT_NEAR(back.x, p.x, 1e-12);
        EXPECT_NEAR(back.y, p.y, 1e-12);
        auto rebuilt = TransformParts::of(t).compose();
        for (auto [x, y] : {std::pair{rebuilt.a, t.a},
                            {rebuilt.b, t.b},
                            {rebuilt.c, t.c},
                            {rebuilt.d, t.d},
                            {rebuilt.tx, t.tx},
                            {rebuilt.ty, t.ty}}) {
            EXPECT_NEAR(x, y, 1e-12);
        }
    }
    EXPECT_FALSE(AffineTransform::scale(0, 1).inverted());
    EXPECT_EQ(AffineTransform::rotation(std::numbers::pi / 2).applyToRect({0, 0, 10, 20}).size.width, 20);
}

TEST(GeometryTest, GeometryTravelsAsArraysOfNumbers) {
    Rect r{1, 2, 3, 4};
    Value v = toValue(r);
    ASSERT_EQ(v.arrayValue().size(), 4u);
    EXPECT_EQ(ValueTraits<Rect>::fromValue(v), r);
    EXPECT_EQ(ValueTraits<Point>::fromValue(Value(Array{Value(5)})), (Point{5, 0})) << "short arrays fill with 0";
    EXPECT_EQ(ValueTraits<AffineTransform>::fromValue(Value("nonsense")), AffineTransform::identity());
    EXPECT_EQ(ValueTraits<EdgeInsets>::fromValue(toValue(EdgeInsets{1, 2, 3, 4})), (EdgeInsets{1, 2, 3, 4}));
}

}  // namespace
}  // namespace mixlo::test
