// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupMediaObjectsPresentation.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationSortOption.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Observation.h"
#include "tests/External/MediaLibrary/MediaLibrary/Model/MediaModelFixtures.h"

namespace mixlo {
namespace {

using test::TestGroup;
using test::TestObject;

TEST(QUCMediaGroupPresentation, FollowsTheGroupsLoadProtocol) {
    auto group = make<TestGroup>("g");
    group->setMediaObjects(std::vector<Ref<QUCMediaObject>>{make<TestObject>("a")});
    auto presentation = group->presentation();
    ASSERT_TRUE(presentation->content());
    EXPECT_EQ(presentation->content()->size(), 1u);

    int loadingTold = 0;
    auto token = presentation->observe("loading", ObservingNone, [&](const Change&) { ++loadingTold; });
    std::string task = group->startTask();
    EXPECT_TRUE(presentation->isLoading());
    EXPECT_GE(loadingTold, 1) << "follows the group's loading";
    EXPECT_FALSE(presentation->content());
    EXPECT_FALSE(presentation->sections());
    group->setMediaObjects(std::vector<Ref<QUCMediaObject>>{make<TestObject>("a"), make<TestObject>("b")});
    group->finishTask(task);
    EXPECT_FALSE(presentation->isLoading());
    ASSERT_TRUE(presentation->content());
    EXPECT_EQ(presentation->content()->size(), 2u);
}

TEST(QUCMediaGroupPresentation, AnErrorEmptiesUntilTheListsChange) {
    auto group = make<TestGroup>("g");
    group->setMediaObjects(std::vector<Ref<QUCMediaObject>>{make<TestObject>("a")});
    auto presentation = group->presentation();
    group->setError(Error::make("test", 1, "failed"));
    EXPECT_FALSE(presentation->content());
    ASSERT_TRUE(presentation->error());
    EXPECT_EQ(presentation->error()->code(), 1);
    group->setError(nullptr);
    EXPECT_FALSE(presentation->content()) << "clearing the error alone brings nothing back";
    group->startTask();
    EXPECT_FALSE(presentation->error()) << "a new load clears the error";
}

TEST(QUCMediaGroupPresentation, AttachingToAFailedOrLoadingGroupShowsItsContent) {
    auto group = make<TestGroup>("g");
    group->setMediaObjects(std::vector<Ref<QUCMediaObject>>{make<TestObject>("a")});
    group->startTask();
    group->setError(Error::make("test", 2, "failed"));
    auto presentation = group->presentation();
    ASSERT_TRUE(presentation->content());
    EXPECT_EQ(presentation->content()->size(), 1u);
    EXPECT_EQ(presentation->error()->code(), 2);
}

TEST(QUCMediaGroupPresentation, ObservationEndsWithThePresentation) {
    auto group = make<TestGroup>("g");
    { auto presentation = group->presentation(); }
    group->setMediaObjects(std::vector<Ref<QUCMediaObject>>{make<TestObject>("a")});  // must not reach it
    group->startTask();
    SUCCEED();
}

TEST(QUCMediaGroupPresentationSortOption, EqualByAttributeNameAlone) {
    using Option = QUCMediaGroupPresentationSortOption;
    auto a = Option::presentationSortOptionWithName("Tempo", "bpm");
    auto b = Option::presentationSortOptionWithName("BPM", "bpm");
    b->setAscending(true);
    EXPECT_FALSE(a->ascending());
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(*Option::presentationSortOptionWithName("Tempo", "key")));
}

}  // namespace
}  // namespace mixlo
