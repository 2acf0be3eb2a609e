// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

// Keeps model values in the user defaults: at start each stored default is
// set on the model (sample file paths excepted: the sampler loads those
// itself), every change is written back (nil removes the default), and all
// values are saved again when the application resigns active.
class MXModelUserDefaultsController : public Object {
    MIXLO_OBJECT(MXModelUserDefaultsController)
public:
    struct Pair {
        std::string defaultsKey;
        std::string modelKeyPath;
    };

    MXModelUserDefaultsController(Ref<Object> model, UserDefaults& defaults);
    MXModelUserDefaultsController();  // the shared DJ model and the standard defaults
    ~MXModelUserDefaultsController() override;

    // The pairs the application keeps.
    static std::vector<Pair> defaultPairs();

    // Writes every model value to its default and flushes the defaults.
    void saveAll();

private:
    void write(const Pair& pair, const Value& value);

    Ref<Object> model_;
    UserDefaults& defaults_;
    std::vector<Pair> pairs_;
    std::vector<Ref<Observation>> observations_;
    Ref<NotificationObserver> resignObserver_;
};

}  // namespace mixlo
