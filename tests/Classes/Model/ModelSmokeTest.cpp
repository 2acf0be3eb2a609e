#include <gtest/gtest.h>

#include "Classes/Model/MXModel.h"

using namespace mixlo;

TEST(MXModel, HasTwoDecks) { EXPECT_EQ(MXModel::sharedMXModel().turntables().size(), 2u); }
