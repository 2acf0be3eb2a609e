// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "EnvironmentGuard.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/TempFolder.h"

extern char** environ;

using namespace mixlo;

namespace {

// The values the helper process stores, of every kind a default can hold.
Dictionary storedValues() {
    return Dictionary{
        {"int", Value(42)},
        {"bigNegative", Value(std::int64_t(-50000000000))},
        {"text", Value("\xC3\xBCn\xC3\xAF")},
        {"list", Value(Array{Value(1), Value("two"), Value(2.5)})},
        {"nested", Value(Dictionary{{"b", Value(Dictionary{{"c", Value(true)}})}})},
        {"date", Value(Date{1700000000})},
        {"data", Value(Data{1, 2, 3})},
    };
}

// The test binary started again as a helper process: MIXLO_DEFAULTS_HELPER
// says what it does with the standard defaults before it exits, without ever
// calling synchronize (the exit must write them).
constexpr const char* kHelperVariable = "MIXLO_DEFAULTS_HELPER";

int runHelper(std::string_view mode) {
    UserDefaults& defaults = UserDefaults::standard();
    if (mode == "write") {
        for (const auto& [key, value] : storedValues()) defaults.setObject(value, key);
    } else if (mode == "update") {
        defaults.setObject(Value(43), "int");
        defaults.removeObject("text");
    } else if (mode == "read") {
        for (const auto& [key, value] : storedValues())
            std::printf("%s=%s\n", key.c_str(), defaults.objectForKey(key).description().c_str());
    } else {
        return 2;
    }
    return 0;
}

[[maybe_unused]] const bool kStartedAsHelper = [] {
    const char* mode = std::getenv(kHelperVariable);
    if (!mode) return false;
    std::fflush(stdout);
    std::exit(runHelper(mode));
}();

// Runs this binary as the helper; returns what it printed, or fails the test.
std::string runHelperProcess(const std::string& mode, const TempFolder& home, const std::string& outputPath) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        if (entry.starts_with("MIXLO_HOME=") || entry.starts_with(kHelperVariable)) continue;
        env.emplace_back(entry);
    }
    env.push_back("MIXLO_HOME=" + home.path());
    env.push_back(std::string(kHelperVariable) + "=" + mode);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    char* argv[] = {self.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << mode << " helper failed, status " << status;
    return readTextFile(outputPath);
}

// Owns defaults under the key "userDefaults", as the application's model does.
class DefaultsOwner : public Object {
    MIXLO_OBJECT(DefaultsOwner)
public:
    Ref<UserDefaults> defaults;
};

MIXLO_DEFINE_CLASS(DefaultsOwner, Object) {
    builder.property("userDefaults",
                     std::function<Value(DefaultsOwner&)>([](DefaultsOwner& o) { return Value(o.defaults); }));
}

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { env.set("MIXLO_HOME", home.path()); }
    std::string defaultsPath() const { return home / "config/defaults.plist"; }

    TempFolder home;
    EnvironmentGuard env;
};

}  // namespace

TEST_F(UserDefaultsTest, UserValuesOverRegisteredOnesAndRemovalRestoresThem) {
    auto defaults = make<UserDefaults>();
    EXPECT_EQ(defaults->path(), defaultsPath());
    defaults->registerDefaults({{"volume", Value(0.8)}, {"deckName", Value("A")}, {"keyLock", Value(true)}});

    EXPECT_FLOAT_EQ(defaults->floatForKey("volume"), 0.8f);
    EXPECT_EQ(defaults->stringForKey("deckName"), "A");
    EXPECT_TRUE(defaults->boolForKey("keyLock"));
    EXPECT_TRUE(defaults->objectForKey("unknown").isNil());
    EXPECT_EQ(defaults->integerForKey("unknown"), 0);

    defaults->setObject(Value(0.5), "volume");
    defaults->setObject(Value(false), "keyLock");
    defaults->setObject(Value(std::int64_t(1) << 40), "counter");
    EXPECT_DOUBLE_EQ(defaults->doubleForKey("volume"), 0.5);
    EXPECT_FALSE(defaults->boolForKey("keyLock"));
    EXPECT_EQ(defaults->integerForKey("counter"), std::int64_t(1) << 40);

    defaults->removeObject("volume");
    defaults->setObject(Value(), "keyLock");  // nil removes too
    EXPECT_DOUBLE_EQ(defaults->doubleForKey("volume"), 0.8);
    EXPECT_TRUE(defaults->boolForKey("keyLock"));

    // What no property list can hold is refused, and the file stays writable.
    std::vector<std::string> logged;
    LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });
    defaults->setObject(Value(make<Object>()), "deckName");
    defaults->setObject(Value(Array{Value::null()}), "deckName");
    setLogSink(previous);
    EXPECT_EQ(logged.size(), 2u);
    EXPECT_EQ(defaults->stringForKey("deckName"), "A");
    EXPECT_TRUE(defaults->synchronize());

    Value stored = PropertyList::readFile(defaultsPath());
    EXPECT_EQ(stored, Value(Dictionary{{"counter", Value(std::int64_t(1) << 40)}}));
}

TEST_F(UserDefaultsTest, TheRegistrationDomainIsReadAndUnregisteredApartFromTheUsersValue) {
    auto defaults = make<UserDefaults>();
    defaults->registerDefaults({{"curve", Value(1)}, {"mode", Value(false)}});
    defaults->setObject(Value(5), "curve");
    EXPECT_EQ(defaults->registeredValue("curve"), Value(1));
    EXPECT_EQ(defaults->integerForKey("curve"), 5);
    EXPECT_TRUE(defaults->registeredValue("unknown").isNil());

    std::vector<Value> seen;
    auto token = defaults->observe("mode", ObservingNew, [&](const Change& c) { seen.push_back(c.newValue); });
    defaults->unregisterDefault("mode");
    defaults->unregisterDefault("mode");  // a key not registered: nothing happens
    defaults->unregisterDefault("curve");
    EXPECT_TRUE(defaults->objectForKey("mode").isNil());
    EXPECT_TRUE(defaults->registeredValue("curve").isNil());
    EXPECT_EQ(defaults->integerForKey("curve"), 5) << "the user's value stays";
    ASSERT_EQ(seen.size(), 1u);
}

TEST_F(UserDefaultsTest, ValuesPersistAcrossProcessRestarts) {
    EXPECT_EQ(runHelperProcess("write", home, home / "write.out"), "");
    ASSERT_TRUE(std::filesystem::exists(defaultsPath()));
    EXPECT_TRUE(readTextFile(defaultsPath()).starts_with("<?xml"));
    EXPECT_EQ(runHelperProcess("update", home, home / "update.out"), "");

    Dictionary expected = storedValues();
    expected.set("int", Value(43));
    expected.remove("text");
    std::string lines;
    for (const auto& [key, value] : storedValues()) lines += key + "=" + expected.get(key).description() + "\n";
    EXPECT_EQ(runHelperProcess("read", home, home / "read.out"), lines);
}

TEST_F(UserDefaultsTest, ChangesAreWrittenOnceAfterTheDelayOnTheMainLoop) {
    auto clock = std::make_shared<ManualClock>();
    RunLoop::main().setClock(clock);
    auto defaults = make<UserDefaults>();
    defaults->setObject(Value(1), "a");
    defaults->setObject(Value(2), "b");
    RunLoop::main().advance(0.4);
    EXPECT_FALSE(std::filesystem::exists(defaultsPath()));
    defaults->setObject(Value(3), "a");  // rides on the write already pending
    RunLoop::main().advance(0.2);
    EXPECT_EQ(PropertyList::readFile(defaultsPath()), Value(Dictionary{{"a", Value(3)}, {"b", Value(2)}}));

    // A change after the write schedules the next one; destruction writes what is left.
    defaults->setObject(Value(4), "b");
    defaults = nullptr;
    EXPECT_EQ(PropertyList::readFile(defaultsPath()), Value(Dictionary{{"a", Value(3)}, {"b", Value(4)}}));
    RunLoop::main().advance(1.0);  // the pending write of the dead object does nothing
    RunLoop::main().setClock(nullptr);
}

TEST_F(UserDefaultsTest, WritersSharingTheFileKeepEachOthersKeys) {
    auto first = make<UserDefaults>();
    auto second = make<UserDefaults>();
    first->setObject(Value("mine"), "first");
    first->setObject(Value(1), "shared");
    ASSERT_TRUE(first->synchronize());
    second->setObject(Value("theirs"), "second");
    second->setObject(Value(2), "shared");
    ASSERT_TRUE(second->synchronize());
    first->removeObject("first");
    ASSERT_TRUE(first->synchronize());

    EXPECT_EQ(PropertyList::readFile(defaultsPath()),
              Value(Dictionary{{"shared", Value(2)}, {"second", Value("theirs")}}));
}

TEST_F(UserDefaultsTest, DamagedOrUnusableFileIsKeptAsideAndTheDefaultsStayWritable) {
    using namespace std::string_literals;
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    std::string hiddenNesting = head + "<dict><key>deep</key>";
    for (int i = 0; i < 600; ++i) hiddenNesting += "<array><?x </array>?>";
    for (int i = 0; i < 600; ++i) hiddenNesting += "</array>";
    hiddenNesting += "</dict></plist>";
    const std::string cases[] = {
        head + "<dict><key>volume</key><real>0.1",                              // cut short
        head + "<array><real>0.1</real></array></plist>",                       // not a dictionary
        head + "<dict><key>volume</key><string>a\0b</string></dict></plist>"s,  // NUL in a string
        // {root: UID 1}, in binary form: an archive's reference
        "bplist00\xD1\x01\x02\x54root\x80\x01\x08\x0B\x10\0\0\0\0\0\0\x01\x01\0\0\0\0\0\0\0\x03\0\0\0\0\0\0\0\0"
        "\0\0\0\0\0\0\0\x12"s,
        hiddenNesting,
    };
    for (const std::string& content : cases) {
        SCOPED_TRACE(content);
        std::filesystem::remove_all(home / "config");
        AppFolders::config();
        writeTextFile(defaultsPath(), content);

        std::vector<std::string> logged;
        LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });
        auto defaults = make<UserDefaults>();
        setLogSink(previous);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_TRUE(logged[0].starts_with("Warning: ")) << logged[0];

        defaults->registerDefaults({{"volume", Value(0.9)}});
        EXPECT_DOUBLE_EQ(defaults->doubleForKey("volume"), 0.9);
        EXPECT_EQ(readTextFile(defaultsPath() + ".damaged"), content);

        defaults->setObject(Value(0.3), "volume");
        ASSERT_TRUE(defaults->synchronize());
        EXPECT_EQ(PropertyList::readFile(defaultsPath()), Value(Dictionary{{"volume", Value(0.3)}}));
        EXPECT_EQ(readTextFile(defaultsPath() + ".damaged"), content);
    }
}

TEST_F(UserDefaultsTest, EveryDefaultIsAnObservableKey) {
    auto owner = make<DefaultsOwner>();
    owner->defaults = make<UserDefaults>();
    owner->defaults->registerDefaults({{"crossfader", Value(0.5)}});

    std::vector<std::pair<Value, Value>> seen;  // old, new
    auto observation = owner->observe("userDefaults.crossfader", ObservingOld | ObservingNew,
                                      [&](const Change& c) { seen.emplace_back(c.oldValue, c.newValue); });
    EXPECT_EQ(owner->valueForKeyPath("userDefaults.crossfader"), Value(0.5));

    owner->defaults->setObject(Value(0.25), "crossfader");
    owner->setValueForKeyPath(Value(0.75), "userDefaults.crossfader");
    owner->defaults->removeObject("crossfader");
    owner->defaults->registerDefaults({{"crossfader", Value(0.0)}});
    owner->defaults->setObject(Value("other key"), "unrelated");

    const std::vector<std::pair<Value, Value>> expected = {
        {Value(0.5), Value(0.25)}, {Value(0.25), Value(0.75)}, {Value(0.75), Value(0.5)}, {Value(0.5), Value(0.0)}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(owner->defaults->valueForKey("unrelated"), Value("other key"));
    EXPECT_EQ(owner->defaults->valueForKey("neverSet"), Value());
}
