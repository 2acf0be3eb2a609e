// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small key-value visible classes standing in for a model and the objects
// bound to it: a root with a replaceable part, and a receiver that counts writes.

#include "platform/runtime/ClassInfo.h"

namespace mixlo::test {

class Part : public Object {
    MIXLO_OBJECT(Part)
public:
    float level() const { return level_; }
    void setLevel(float v) { setAndNotify(level_, v, "level"); }
    Value item() const { return item_; }
    void setItem(Value v) { setAndNotify(item_, std::move(v), "item"); }

private:
    float level_ = 0.5f;
    Value item_ = Value("first");
};

class Root : public Object {
    MIXLO_OBJECT(Root)
public:
    Root() : part_(make<Part>()) {}
    Ref<Part> part() const { return part_; }
    void setPart(Ref<Part> p) { setAndNotify(part_, std::move(p), "part"); }

private:
    Ref<Part> part_;
};

class Receiver : public Object {
    MIXLO_OBJECT(Receiver)
public:
    Receiver() : engine_(make<Part>()) {}
    Value value() const { return value_; }
    void setValue(Value v) {
        ++writes;
        setAndNotify(value_, std::move(v), "value");
    }
    Ref<Part> engine() const { return engine_; }
    int writes = 0;

private:
    Value value_;
    Ref<Part> engine_;
};

}  // namespace mixlo::test
