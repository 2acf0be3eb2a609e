// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "MixloTestPaths.h"
#include "platform/runtime/PropertyList.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Xvfb.h"
#include "tests/support/XwdImage.h"

namespace mixlo::test {

// Sets `changes` in the profile's stored preferences before the program
// starts, keeping what is stored already.
inline bool storeDefaults(const TempFolder& folder, const Dictionary& changes) {
    const std::string path = folder / "home/config/defaults.plist";
    std::filesystem::create_directories(folder / "home/config");
    Dictionary defaults;
    if (std::filesystem::exists(path)) {
        const Value stored = PropertyList::readFile(path);
        if (stored.kind() == Value::Kind::Dictionary) defaults = stored.dictionaryValue();
    }
    for (const auto& [key, value] : changes) defaults.set(key, value);
    return PropertyList::writeFile(Value(defaults), path, PropertyList::Format::XML, nullptr);
}

// The one-time "Choose Library" picker, which the first library opening
// with two sources shows, marked as seen: the library opens on its songs.
inline bool markSourcePickerSeen(const TempFolder& folder) {
    return storeDefaults(folder, {{"PVMediaLibraryHasUserSeenSourceSwitcher", Value(true)}});
}

// One text run of the application's log, in window pixels.
struct LoggedRun {
    std::string text;
    double x = 0, y = 0, width = 0, height = 0;  // window pixels
    double opacity = 1;
    std::array<double, 4> color{0, 0, 0, 1};  // straight RGBA
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
};

// MixloApp in a window of the test's display with a private home, the null
// audio device (or the one named, "" for the program's own choice) and its
// text-run log; driven with xdotool, read with xwd, its log and its stored
// defaults.
class AppWindow {
public:
    explicit AppWindow(const TempFolder& folder, std::string audioDevice = "null")
        : folder_(folder), audioDevice_(std::move(audioDevice)) {}
    ~AppWindow() {
        if (pid_ > 0) stopProcess(pid_, SIGKILL);
    }

    // With `arguments` after the program's name (a FILE to load and play)
    // and `environment` over the test's own (a MIDI system, resources).
    bool start(const std::vector<std::string>& arguments = {},
               const std::map<std::string, std::string>& environment = {}) {
        const std::string suppressions = folder_ / "lsan.supp";
        // Fontconfig keeps its patterns until FcFini, which nothing may call while Pango holds its font map.
        std::ofstream(suppressions) << "leak:libdbus-1.so\nleak:libfontconfig.so\n";
        std::remove(log().c_str());
        std::map<std::string, std::string> changes{{"MIXLO_HOME", folder_ / "home"},
                                                   {"MIXLO_AUDIO_DEVICE", audioDevice_},
                                                   {"MIXLO_TEXT_RUN_LOG", log()},
                                                   {"LSAN_OPTIONS", "suppressions=" + suppressions}};
        for (const auto& [name, value] : environment) changes[name] = value;
        const auto env = environmentWith(changes);
        std::vector<std::string> command{MIXLO_APP_PATH};
        command.insert(command.end(), arguments.begin(), arguments.end());
        pid_ = spawnProcess(command, {folder_ / "out", "", false}, env);
        window_ = pid_ > 0 ? findWindowNamed("Mixlo", kProgramStartSeconds) : "";
        // The deck screen shows no text: its first logged frame says it is drawn.
        return !window_.empty() && waitFor([&] { return readTextFile(log()).find("\"frame\"") != std::string::npos; },
                                           kProgramStartSeconds);
    }
    // SIGTERM and a clean exit.
    bool stop() {
        ::kill(pid_, SIGTERM);
        std::optional<int> status = waitForExit(pid_, 60.0);
        pid_ = -1;
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    }
    std::string output() const { return readTextFile(folder_ / "out"); }

    // The runs of the last frame logged.
    std::vector<LoggedRun> runs() const {
        std::ifstream in(log());
        std::string line, last;
        while (std::getline(in, line))
            if (!line.empty() && line.back() == '}') last = line;
        std::vector<LoggedRun> runs;
        if (last.empty()) return runs;
        const auto frame = nlohmann::json::parse(last, nullptr, false);
        if (frame.is_discarded()) return runs;
        for (const auto& r : frame["runs"])
            runs.push_back({r["text"],
                            r["box"][0],
                            r["box"][1],
                            r["box"][2],
                            r["box"][3],
                            r["opacity"],
                            {r["color"][0], r["color"][1], r["color"][2], r["color"][3]}});
        return runs;
    }
    // The lowest fully shown run of `text` in the last frame (a tab's title
    // sits below the bar's).
    std::optional<LoggedRun> lowestRun(const std::string& text) const {
        std::optional<LoggedRun> found;
        for (const LoggedRun& run : runs())
            if (run.text == text && run.opacity > 0.99 && (!found || run.y > found->y)) found = run;
        return found;
    }
    // Every run's text of the last frame, for a failure's message.
    std::string runTexts() const {
        std::string all;
        for (const LoggedRun& run : runs()) all += run.text + " | ";
        return all;
    }
    // The last run showing `text` (of those `where` accepts, when given) once a
    // frame shows it fully (popovers fade in) and it has stopped moving (pushed
    // pages slide in, rows slide as a list turns to editing).
    std::optional<LoggedRun> waitForRun(const std::string& text, double seconds = 20.0,
                                        const std::function<bool(const LoggedRun&)>& where = {}) const {
        std::optional<LoggedRun> found, previous;
        waitFor(
            [&] {
                previous = found;
                found.reset();
                for (const LoggedRun& run : runs())
                    if (run.text == text && run.opacity > 0.99 && (!where || where(run))) found = run;
                return found && previous && found->x == previous->x && found->y == previous->y;
            },
            seconds, 0.4);
        return found;
    }
    // Waits until the run showing `text` sits elsewhere than `y`.
    std::optional<LoggedRun> waitForMove(const std::string& text, double y) const {
        std::optional<LoggedRun> moved;
        waitFor(
            [&] {
                for (const LoggedRun& run : runs())
                    if (run.text == text && std::abs(run.y - y) > 0.5) {
                        moved = run;
                        return true;
                    }
                return false;
            },
            10.0);
        return moved;
    }

    void click(double x, double y) const {
        commandOutput("xdotool mousemove --window " + window_ + " " + std::to_string(int(x)) + " " +
                      std::to_string(int(y)) + " click 1");
    }
    // The window resized as a window manager would (the program follows its size).
    void resize(int width, int height) const {
        commandOutput("xdotool windowsize " + window_ + " " + std::to_string(width) + " " + std::to_string(height));
    }
    // Button 1 pressed at a point and held until release().
    void press(double x, double y) const {
        commandOutput("xdotool mousemove --window " + window_ + " " + std::to_string(int(x)) + " " +
                      std::to_string(int(y)) + " mousedown 1");
    }
    void release() const { commandOutput("xdotool mouseup 1"); }
    // Button 4 turns the wheel up, 5 down.
    void wheel(double x, double y, int button) const {
        commandOutput("xdotool mousemove --window " + window_ + " " + std::to_string(int(x)) + " " +
                      std::to_string(int(y)) + " click " + std::to_string(button));
    }
    // Keys as xdotool names them ("ctrl+l").
    void key(const std::string& keys) const { commandOutput("xdotool key --window " + window_ + " " + keys); }
    // Types plain text into the window, a key at a time.
    void type(const std::string& text) const {
        commandOutput("xdotool type --delay 50 --window " + window_ + " '" + text + "'");
    }
    // Button 1 held from one point to another in six moves.
    void drag(double x, double y, double toX, double toY) const {
        const std::string w = " --window " + window_ + " ";
        commandOutput("xdotool mousemove" + w + std::to_string(int(x)) + " " + std::to_string(int(y)) + " mousedown 1");
        for (int step = 1; step <= 6; ++step)
            commandOutput("xdotool mousemove" + w + std::to_string(int(x + (toX - x) * step / 6)) + " " +
                          std::to_string(int(y + (toY - y) * step / 6)) + " sleep 0.05");
        commandOutput("xdotool mouseup 1");
    }
    void drag(double x, double y, double toX) const { drag(x, y, toX, y); }
    XwdImage capture() const {
        const std::string file = folder_ / "capture.xwd";
        commandOutput("xwd -silent -id " + window_ + " -out '" + file + "'");
        return XwdImage::read(file);
    }
    // A capture and the span of wall-clock seconds (since the epoch) in
    // which xwd ran, narrower than the whole call's on a loaded machine.
    XwdImage capture(double& from, double& to) const {
        const std::string file = folder_ / "capture.xwd";
        std::istringstream times(
            commandOutput("date +%s.%N && xwd -silent -id " + window_ + " -out '" + file + "' && date +%s.%N"));
        times >> from >> to;
        return XwdImage::read(file);
    }

    // The stored preferences as another program reads them: to binary and back to XML.
    Dictionary stored() const {
        const std::string file = folder_ / "home/config/defaults.plist";
        const std::string binary = folder_ / "check.bin", xml = folder_ / "check.xml";
        if (commandOutput("plistutil -i '" + file + "' -o '" + binary + "' -f bin && plistutil -i '" + binary +
                          "' -o '" + xml + "' -f xml && echo ok") != "ok\n")
            return {};
        std::ifstream in(xml);
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        return PropertyList::fromData(Data(s.begin(), s.end())).dictionaryValue();
    }

private:
    std::string log() const { return folder_ / "runs.jsonl"; }

    const TempFolder& folder_;
    std::string audioDevice_;
    pid_t pid_ = -1;
    std::string window_;
};

}  // namespace mixlo::test
