#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "Classes/Model/ModelClasses.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"

namespace {

// A private profile (the model reads user defaults) and a manual clock for
// the spinning time-out.
class ScratchingTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        home_ = std::filesystem::temp_directory_path() / ("mixlo-scratching-tests-" + std::to_string(getpid()));
        std::filesystem::create_directories(home_);
        setenv("MIXLO_HOME", home_.c_str(), 1);
        mixlo::RunLoop::main().setClock(std::make_shared<mixlo::ManualClock>());
        mixlo::registerModelClasses();
    }
    void TearDown() override {
        mixlo::UserDefaults::standard().synchronize();
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

private:
    std::filesystem::path home_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ScratchingTestEnvironment);

}  // namespace
