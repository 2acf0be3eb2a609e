// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "MixloTestPaths.h"
#include "tests/support/TempFolder.h"

// The scripted controller's built-in mapping file in a resources folder of
// the test's own, for the window tests that plug it in on JACK.
namespace mixlo::test {

namespace scripted_mixer {
namespace fs = std::filesystem;

// A solid magenta picture of the logo's size, at 1x and 2x.
inline void writeLogo(const std::string& stem) {
    for (int scale : {1, 2}) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 140 * scale, 48 * scale);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 0, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_write_to_png(s, (stem + (scale == 2 ? "@2x.png" : ".png")).c_str());
        cairo_surface_destroy(s);
    }
}

// The build's resources seen through links, with a built-in mapping file for
// the scripted controller (its USB id picks the one-effect bar; JACK ports
// report none, so the file's one id stands in) and the logo that file names.
inline std::string resourcesWithScriptedMixer(const TempFolder& folder) {
    const fs::path built = fs::path(MIXLO_TEST_BINARY_DIR) / "bundle/resources";
    const fs::path mine = folder / "resources";
    fs::create_directories(mine);
    for (const auto& entry : fs::directory_iterator(built)) {
        const std::string name = entry.path().filename();
        if (name == "MIDI Mappings" || name == "Images") {
            fs::create_directories(mine / name);
            for (const auto& file : fs::directory_iterator(entry.path()))
                fs::create_symlink(file.path(), mine / name / file.path().filename());
        } else {
            fs::create_symlink(entry.path(), mine / name);
        }
    }
    writeLogo((mine / "Images/midibar-test").string());
    std::ofstream(mine / "MIDI Mappings/Scripted Mixer.mixloMidiMapping") << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>name</key><string>Scripted Mixer</string>
	<key>uuid</key><string>5C1E8F5A-5D0B-4E0C-9A43-6E9E0B8D2A11</string>
	<key>version</key><integer>1</integer>
	<key>endpointName</key><string>Scripted Mixer</string>
	<key>USBID</key><integer>648897954</integer>
	<key>logoImage</key><string>test</string>
	<key>controls</key>
	<array>
		<dict>
			<key>midiChannel</key><integer>0</integer>
			<key>midiMessageType</key><integer>3</integer>
			<key>midiData</key><integer>22</integer>
			<key>keyPath</key><string>mixer.crossfade</string>
		</dict>
		<dict>
			<key>midiChannel</key><integer>0</integer>
			<key>midiMessageType</key><integer>1</integer>
			<key>midiData</key><integer>11</integer>
			<key>keyPath</key><string>turntable1.playPause</string>
		</dict>
	</array>
</dict>
</plist>
)";
    return mine.string();
}

}  // namespace scripted_mixer

using scripted_mixer::resourcesWithScriptedMixer;

}  // namespace mixlo::test
