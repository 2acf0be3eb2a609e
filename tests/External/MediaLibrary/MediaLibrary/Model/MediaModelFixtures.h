// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small kinds of groups and objects for the model's tests.

#include <string>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaSource.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMutableMediaGroup.h"

namespace mixlo::test {

class TestGroup : public QUCMutableMediaGroup {
    MIXLO_OBJECT(TestGroup)
public:
    TestGroup() = default;
    explicit TestGroup(std::string identifier, QUCMediaSource* source = nullptr) : QUCMutableMediaGroup(source) {
        setIdentifier(std::move(identifier));
    }
};

// A kind derived from TestGroup, for one-sided equality.
class DerivedTestGroup : public TestGroup {
    MIXLO_OBJECT(DerivedTestGroup)
public:
    using TestGroup::TestGroup;
};

// A group kind unrelated to TestGroup.
class OtherGroup : public QUCMutableMediaGroup {
    MIXLO_OBJECT(OtherGroup)
public:
    explicit OtherGroup(std::string identifier) { setIdentifier(std::move(identifier)); }
};

class TestObject : public QUCMediaObject {
    MIXLO_OBJECT(TestObject)
public:
    TestObject() = default;
    explicit TestObject(std::string identifier, QUCMediaSource* source = nullptr) {
        setIdentifier(std::move(identifier));
        setMediaSource(source);
    }
    using QUCMediaObject::setAttributes;
    using QUCMediaObject::setContentType;
    using QUCMediaObject::setURL;
    Ref<Image> artworkImage() override { return artwork; }
    Ref<Image> artwork;
};

class TestSource : public QUCMediaSource {
    MIXLO_OBJECT(TestSource)
public:
    explicit TestSource(std::string identifier) : QUCMediaSource(identifier, identifier) {}
    Ref<QUCMediaGroup> mediaGroupForIdentifier(std::string_view identifier) override {
        return root && root->identifier() == identifier ? root : nullptr;
    }
    Ref<QUCMediaGroup> root;
};

}  // namespace mixlo::test
