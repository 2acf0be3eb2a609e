// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupChildMediaGroupsPresentation.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaLibrary.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "tests/External/MediaLibrary/MediaLibrary/Model/MediaModelFixtures.h"

namespace mixlo {
namespace {

using test::DerivedTestGroup;
using test::OtherGroup;
using test::TestGroup;
using test::TestObject;
using test::TestSource;

// The notifications a group posts, with whether they carried "inserted".
struct Posts {
    explicit Posts(QUCMediaGroup* group) {
        for (const char* name :
             {kQUCMediaGroupChildGroupsDidChangeNotification, kQUCMediaGroupMediaObjectsDidChangeNotification})
            tokens.push_back(
                NotificationCenter::defaultCenter().addObserver(name, group, [this](const Notification& n) {
                    const Value* inserted = n.userInfo.find(kQUCMediaGroupInsertedKey);
                    seen.push_back(n.name + (inserted ? " +" + std::to_string(inserted->arrayValue().size()) : ""));
                }));
    }
    std::vector<Ref<NotificationObserver>> tokens;
    std::vector<std::string> seen;
};

std::vector<Ref<QUCMediaObject>> objects(std::initializer_list<const char*> ids) {
    std::vector<Ref<QUCMediaObject>> out;
    for (const char* id : ids) out.push_back(make<TestObject>(id));
    return out;
}

TEST(QUCMediaGroup, ChildLookupIsDepthFirstAndNeverTheReceiver) {
    auto root = make<TestGroup>("x");
    auto first = make<TestGroup>("first"), second = make<TestGroup>("target");
    auto grandchild = make<TestGroup>("target");
    grandchild->setTypeIdentifier("deep");
    second->setTypeIdentifier("folder");
    first->addChildGroup(grandchild);
    root->addChildGroups({first, second});
    EXPECT_EQ(root->childGroupWithIdentifier("target").get(), grandchild.get());
    EXPECT_EQ(root->childGroupWithIdentifier("x"), nullptr);
    EXPECT_EQ(root->childGroupWithTypeIdentifier("folder").get(), second.get());
    EXPECT_EQ(root->childGroupWithTypeIdentifier("deep"), nullptr);  // direct children only
}

TEST(QUCMediaGroup, EqualityIsDecidedByTheReceiversClass) {
    auto sourceA = make<TestSource>("a"), sourceB = make<TestSource>("b");
    auto a = make<TestGroup>("id", sourceA.get()), b = make<TestGroup>("id", sourceB.get());
    auto derived = make<DerivedTestGroup>("id");
    auto other = make<OtherGroup>("id");
    EXPECT_TRUE(a->isEqual(*b));  // the source does not count
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_TRUE(a->isEqual(*derived));
    EXPECT_FALSE(derived->isEqual(*a));
    EXPECT_FALSE(a->isEqual(*other));
    EXPECT_FALSE(a->isEqual(*make<TestGroup>("other")));
}

TEST(QUCMediaGroup, SettingNoListAndAnEmptyListPostDifferently) {
    auto group = make<TestGroup>("g");
    Posts posts(group.get());
    group->setMediaObjects(objects({"a", "b"}));
    group->setMediaObjects(std::nullopt);
    EXPECT_FALSE(group->mediaObjects());
    EXPECT_FALSE(group->containsMediaObject(*make<TestObject>("a")));
    group->setMediaObjects(std::vector<Ref<QUCMediaObject>>{});
    EXPECT_TRUE(group->mediaObjects());
    const std::string name = kQUCMediaGroupMediaObjectsDidChangeNotification;
    EXPECT_EQ(posts.seen, (std::vector<std::string>{name + " +2", name, name + " +0"}));
}

TEST(QUCMediaGroup, LookupSetFollowsRemovals) {
    auto group = make<TestGroup>("g");
    Posts posts(group.get());
    auto list = objects({"a", "b", "a", "c"});  // "a" twice
    group->setMediaObjects(list);
    posts.seen.clear();

    group->removeMediaObjectsAtIndexes({4});  // out of range: nothing
    group->removeMediaObjectsAtIndexes({});
    group->removeMediaObject(make<TestObject>("zzz"));
    EXPECT_TRUE(posts.seen.empty());

    group->removeMediaObject(make<TestObject>("a"));  // the first occurrence
    EXPECT_EQ(group->mediaObjects()->size(), 3u);
    EXPECT_TRUE(group->containsMediaObject(*make<TestObject>("a"))) << "still listed once";
    group->removeMediaObjectsAtIndexes({0});  // "b"
    EXPECT_FALSE(group->containsMediaObject(*make<TestObject>("b")));
    group->removeAllMediaObjects();
    for (const char* id : {"a", "b", "c"}) EXPECT_FALSE(group->containsMediaObject(*make<TestObject>(id))) << id;
    EXPECT_EQ(posts.seen.size(), 3u);
    group->removeAllMediaObjects();  // already empty: nothing
    EXPECT_EQ(posts.seen.size(), 3u);
}

TEST(QUCMediaGroup, MutatorsAreIndexedChanges) {
    auto group = make<TestGroup>("g");
    std::vector<std::pair<ChangeKind, std::vector<std::size_t>>> changes;
    auto token =
        group->observe("mediaObjects", ObservingNew, [&](const Change& c) { changes.emplace_back(c.kind, c.indexes); });
    group->addMediaObjects(objects({"a", "b"}));
    group->insertMediaObjects(objects({"x", "y"}), {0, 3});
    group->insertMediaObjects({}, {});
    group->insertMediaObjects(objects({"bad"}), {9});  // beyond the end: nothing
    group->removeMediaObjectsAtIndexes({1, 2});
    EXPECT_EQ(changes,
              (decltype(changes){
                  {ChangeKind::Insertion, {0, 1}}, {ChangeKind::Insertion, {0, 3}}, {ChangeKind::Removal, {1, 2}}}));
    std::vector<std::string> ids;
    const auto listed = group->mediaObjects().value();
    for (const auto& o : listed) ids.push_back(o->identifier());
    EXPECT_EQ(ids, (std::vector<std::string>{"x", "y"}));
}

TEST(QUCMediaGroup, ChildGroupMutators) {
    auto group = make<TestGroup>("g");
    Posts posts(group.get());
    auto a = make<TestGroup>("a"), b = make<TestGroup>("b");
    group->addChildGroups({a, b});
    group->removeChildGroup(make<OtherGroup>("a").get());  // not equal to a TestGroup
    group->removeChildGroup(nullptr);
    EXPECT_EQ(group->childGroups()->size(), 2u);
    group->removeChildGroup(make<TestGroup>("a").get());
    ASSERT_EQ(group->childGroups()->size(), 1u);
    EXPECT_EQ((*group->childGroups())[0].get(), b.get());
    group->removeAllChildGroups();
    group->removeAllChildGroups();
    EXPECT_EQ(posts.seen.size(), 3u);
}

TEST(QUCMediaGroup, TasksKeepLoadingUntilTheLastEnds) {
    auto group = make<TestGroup>("g");
    int announcements = 0;
    auto token = group->observe("loading", ObservingNone, [&](const Change&) { ++announcements; });
    std::string first = group->startTask(), second = group->startTask();
    EXPECT_NE(first, second);
    group->finishTask(first);
    EXPECT_TRUE(group->isLoading());
    group->finishTask("never started");  // harmless, still announced
    EXPECT_TRUE(group->isLoading());
    group->finishAllTasks();
    EXPECT_FALSE(group->isLoading());
    EXPECT_EQ(announcements, 5);
    // A subclass's own loading key is announced as "loading" too.
    group->willChangeValueForKey("loadingMediaObjects");
    group->didChangeValueForKey("loadingMediaObjects");
    EXPECT_EQ(announcements, 6);
}

TEST(QUCMediaGroup, PresentationsAreNewEveryTimeAndOfTheChosenClass) {
    auto group = make<TestGroup>("g");
    auto p1 = group->presentation(), p2 = group->presentation();
    EXPECT_NE(p1.get(), p2.get());
    EXPECT_EQ(p1->className(), "QUCMediaGroupMediaObjectsPresentation");
    group->setPresentationClass(&QUCMediaGroupChildMediaGroupsPresentation::staticClassInfo());
    auto p3 = group->presentation();
    EXPECT_EQ(p3->className(), "QUCMediaGroupChildMediaGroupsPresentation");
    EXPECT_EQ(p3->mediaGroup().get(), group.get());
}

TEST(QUCMediaGroup, AddressResolvesThroughTheLibrary) {
    struct Library : QUCMediaLibrary {
        Dictionary mediaSources() const override { return sources; }
        Dictionary sources;
    };
    auto source = make<TestSource>("videos");
    auto group = make<TestGroup>("abc", source.get());
    source->root = group;
    EXPECT_EQ(group->mediaLibraryURI().string, "videos:abc");
    EXPECT_EQ(group->mediaLibraryURI().scheme(), "videos");
    auto library = make<Library>();
    library->sources.set("videos", Value(source));
    EXPECT_EQ(library->mediaGroupForLibraryURI(group->mediaLibraryURI()).get(), group.get());
    EXPECT_EQ(library->mediaGroupForLibraryURI(Url{"videos:nope"}), nullptr);
    EXPECT_EQ(library->mediaGroupForLibraryURI(Url{"spotify:abc"}), nullptr);
    EXPECT_EQ(library->mediaObjectForLibraryURI(Url{"videos:abc"}), nullptr);  // the base source answers none
    EXPECT_EQ(library->mediaGroupForLibraryURI(Url{"no-colon"}), nullptr);
}

}  // namespace
}  // namespace mixlo
