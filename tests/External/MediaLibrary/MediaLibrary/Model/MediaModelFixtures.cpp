// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/External/MediaLibrary/MediaLibrary/Model/MediaModelFixtures.h"

namespace mixlo::test {

MIXLO_DEFINE_CLASS(TestGroup, QUCMutableMediaGroup) {}
MIXLO_DEFINE_CLASS(DerivedTestGroup, TestGroup) {}
MIXLO_DEFINE_CLASS(OtherGroup, QUCMutableMediaGroup) {}
MIXLO_DEFINE_CLASS(TestObject, QUCMediaObject) {}
MIXLO_DEFINE_CLASS(TestSource, QUCMediaSource) {}

}  // namespace mixlo::test
