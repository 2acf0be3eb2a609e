// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/UserDefaults.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {

// Functions run once a profile is in place: class registration, registered
// defaults and the like.
using Registrations = std::vector<std::function<void()>>;

// A profile folder of the test's own (documents, defaults, caches): MIXLO_HOME
// points into the program's temporary folder while it lives, so user defaults
// start empty and the user's own files stay untouched. A profile of a given
// name is the same folder each time, emptied first: the standard user defaults
// keep the path they were first given, for the life of the program.
class TestHome {
public:
    explicit TestHome(const std::string& name = "home", const Registrations& registrations = {})
        : dir_(std::filesystem::path(TempFolder::forProgram().path()) / name) {
        if (const char* previous = std::getenv("MIXLO_HOME")) previous_ = previous;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        ::setenv("MIXLO_HOME", dir_.c_str(), 1);
        for (const auto& r : registrations) r();
    }
    ~TestHome() {
        UserDefaults::standard().synchronize();  // nothing left to write into the folder once it is gone
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        if (previous_)
            ::setenv("MIXLO_HOME", previous_->c_str(), 1);
        else
            ::unsetenv("MIXLO_HOME");
    }
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::string home() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
    std::optional<std::string> previous_;
};

}  // namespace mixlo::test
