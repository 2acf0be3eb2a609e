// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Keys/DeviceClasses.h"

using namespace mixlo;

// The device classes by screen size, each size in both orientations.
TEST(DeviceClasses, DeviceClassesBySizeInEitherOrientation) {
    struct Case {
        DeviceProfile::Idiom idiom;
        double width, height;
        bool phone6Plus, phone6, tabletPro;
    };
    using I = DeviceProfile::Idiom;
    const Case cases[] = {
        {I::Phone, 414, 736, true, false, false},    {I::Phone, 375, 667, false, true, false},
        {I::Phone, 320, 568, false, false, false},   {I::Phone, 414, 737, false, false, false},
        {I::Tablet, 1024, 1366, false, false, true}, {I::Tablet, 768, 1024, false, false, false},
        {I::Tablet, 414, 736, false, false, false},  {I::Phone, 1024, 1366, false, false, false},
    };
    for (const Case& c : cases)
        for (bool turned : {false, true}) {
            const DeviceProfile profile =
                withScreenSize(c.idiom == I::Phone ? DeviceProfile::phone() : DeviceProfile::tablet(),
                               turned ? c.height : c.width, turned ? c.width : c.height);
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (turned ? " turned" : ""));
            EXPECT_EQ(deviceIsiPhone6Plus(profile), c.phone6Plus);
            EXPECT_EQ(deviceIsiPhone6(profile), c.phone6);
            EXPECT_EQ(profile.iPadPro(), c.tabletPro);
            EXPECT_EQ(profile.iPhone(), c.idiom == I::Phone);
        }
}
