#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The layering check passes on a small clean tree and fails, naming the rule,
on each violation planted into a copy of it. The tree is configured with the
real CMake, so the link graph and the file ownership are CMake's own."""
import os
import shutil
import subprocess
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layering")

LIBRARY = "add_library({name} STATIC {sources})\ntarget_include_directories({name} PUBLIC ${{PROJECT_SOURCE_DIR}})\n"

CLEAN_TREE = {
    "CMakeLists.txt": """
        cmake_minimum_required(VERSION 3.25)
        project(Mini CXX)
        set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
        foreach(folder platform/runtime platform/audio Classes/Keys Classes/Model Classes/Effects Classes/Audio
                       Classes/DeckScreens)
          add_subdirectory(${folder})
        endforeach()
        """,
    "cmake/Layers.txt": """
        # the ground first
        floor ground: mixlo_runtime
        floor platform: mixlo_audio
        floor keys: mixlo_keys
        floor model: mixlo_model
        floor engine:
          mixlo_audio_engine mixlo_effects
        allow mixlo_audio_engine -> mixlo_effects
        floor screens: mixlo_deck_screens
        never mixlo_model -> mixlo_audio*
        never mixlo_*_screens -> mixlo_audio_engine mixlo_effects
        """,
    "platform/runtime/CMakeLists.txt": LIBRARY.format(name="mixlo_runtime", sources="Object.cpp"),
    "platform/runtime/SharedInstance.h": """
        #pragma once
        template <class T> T& shared() { static T* made = new T; return *made; }
        """,
    "platform/runtime/Object.cpp": "int object() { return 0; }\n",
    "platform/audio/CMakeLists.txt": LIBRARY.format(name="mixlo_audio", sources="Device.cpp")
    + "target_link_libraries(mixlo_audio PUBLIC mixlo_runtime)\n",
    "platform/audio/AudioTypes.h": "#pragma once\ninline constexpr double kSessionSampleRate = 44100.0;\n",
    "platform/audio/Device.cpp": '#include "platform/audio/AudioTypes.h"\n#include "platform/runtime/SharedInstance.h"\n',
    "Classes/Keys/CMakeLists.txt": "add_library(mixlo_keys INTERFACE)\n"
    "target_include_directories(mixlo_keys INTERFACE ${PROJECT_SOURCE_DIR})\n",
    "Classes/Keys/ModelKeys.h": '#pragma once\ninline constexpr const char* kMXModelChanged = "MXModelChanged";\n',
    "Classes/Model/CMakeLists.txt": LIBRARY.format(name="mixlo_model", sources="MXModel.cpp")
    + "target_link_libraries(mixlo_model PUBLIC mixlo_keys mixlo_runtime)\n",
    "Classes/Model/MXModel.h": """
        #pragma once
        #include "Classes/Keys/ModelKeys.h"
        // Frames at 44100 Hz: a comment may say so.
        inline constexpr const char* kMXModelErrorDomain =
            "MXModelErrorDomain";
        class MXModel {};
        """,
    "Classes/Model/MXModel.cpp": """
        #include "Classes/Model/MXModel.h"
        const char* name() { return "MXModel"; }
        const char* changed() { return kMXModelChanged; }
        """,
    "Classes/Effects/CMakeLists.txt": LIBRARY.format(name="mixlo_effects", sources="Effect.cpp")
    + "target_link_libraries(mixlo_effects PUBLIC mixlo_model mixlo_audio)\n",
    "Classes/Effects/Effect.h": "#pragma once\n",
    "Classes/Effects/Effect.cpp": '#include "Classes/Effects/Effect.h"\n#include "Classes/Model/MXModel.h"\n',
    "Classes/Audio/CMakeLists.txt": LIBRARY.format(name="mixlo_audio_engine", sources="Engine.cpp")
    + "target_link_libraries(mixlo_audio_engine PUBLIC mixlo_effects mixlo_model)\n",
    "Classes/Audio/Engine.h": '#pragma once\n#include "Classes/Effects/Effect.h"\n',
    "Classes/Audio/Engine.cpp": '#include "Classes/Audio/Engine.h"\n',
    "Classes/DeckScreens/CMakeLists.txt": LIBRARY.format(name="mixlo_deck_screens", sources="Screen.cpp")
    + "target_link_libraries(mixlo_deck_screens PUBLIC mixlo_model)\n",
    "Classes/DeckScreens/Screen.h": "#pragma once\n",
    "Classes/DeckScreens/Screen.cpp": '#include "Classes/DeckScreens/Screen.h"\n#include "Classes/Model/MXModel.h"\n',
}

# name, files to add to (+) or replace in the clean tree, the rule the check must name
VIOLATIONS = [
    ("a source includes a higher floor", {"Classes/Model/MXModel.cpp": '+#include "Classes/Audio/Engine.h"\n'},
     "upward include"),
    ("a header brings a higher floor's header", {"Classes/Model/MXModel.h": '+#include "Classes/DeckScreens/Screen.h"\n'},
     "upward include"),
    ("same floor without an allow line", {"Classes/Effects/Effect.cpp": '+#include "Classes/Audio/Engine.h"\n'},
     "upward include"),
    ("a library links a higher floor", {"Classes/Model/CMakeLists.txt": "+target_link_libraries(mixlo_model PUBLIC mixlo_deck_screens)\n"},
     "upward link"),
    ("two libraries of one floor link each other", {"Classes/Effects/CMakeLists.txt": "+target_link_libraries(mixlo_effects PUBLIC mixlo_audio_engine)\n"},
     "link cycle"),
    ("a library missing from the floors", {"CMakeLists.txt": "+add_subdirectory(Classes/Extra)\n",
                                           "Classes/Extra/CMakeLists.txt": LIBRARY.format(name="mixlo_extra", sources="Extra.cpp"),
                                           "Classes/Extra/Extra.cpp": "int extra() { return 1; }\n"},
     "unlisted library"),
    ("a screens library reaches the engine", {"Classes/DeckScreens/CMakeLists.txt": "+target_link_libraries(mixlo_deck_screens PUBLIC mixlo_audio_engine)\n"},
     "banned dependency"),
    ("platform includes the application", {"platform/audio/Device.cpp": '+#include "Classes/Model/MXModel.h"\n'},
     "platform includes the application"),
    ("a design name under platform", {"platform/audio/MXDevice.h": "#pragma once\n"}, "design name under platform"),
    ("a literal notification name", {"Classes/Audio/Engine.cpp": '+const char* n() { return "MXEngineDidStart"; }\n'},
     "literal key"),
    ("a literal key in a header's code", {"Classes/Audio/Engine.h": '+inline bool on(const char* k) { return k == "MXEngineOn"; }\n'},
     "literal key"),
    ("a singleton made with new", {"Classes/Audio/Engine.cpp": "+int& counter() { static int* c = new int(0); return *c; }\n"},
     "shared object"),
    ("a function-local shared reference", {"Classes/Audio/Engine.cpp": "+struct E {};\nE& engine() {\n    static std::unique_ptr<E> made;\n    return *made;\n}\n"},
     "shared object"),
    ("a literal sample rate", {"Classes/Effects/Effect.cpp": "+double rate() { return 44100.0; }\n"}, "literal sample rate"),
]


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def write_tree(root, files):
    """Writes the files (a text starting with + is appended); returns how to undo it."""
    undo = {}
    for path, text in files.items():
        full = os.path.join(root, path)
        undo[full] = read(full) if os.path.exists(full) else None
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "a" if text.startswith("+") else "w", encoding="utf-8") as f:
            f.write(text[1:] if text.startswith("+") else textwrap.dedent(text).lstrip("\n"))
    return undo


def restore(undo):
    for full, text in undo.items():
        if text is None:
            os.remove(full)
        else:
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)


class CheckLayering(unittest.TestCase):
    """One tree, configured once; each case plants its violation, runs the
    check (which reconfigures through --graphviz) and takes the violation out."""

    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="layering-")
        cls.build = os.path.join(cls.root, "build")
        write_tree(cls.root, CLEAN_TREE)
        configure = subprocess.run(["cmake", "-G", "Ninja", "-S", cls.root, "-B", cls.build],
                                   capture_output=True, text=True)
        if configure.returncode != 0:
            raise AssertionError(configure.stdout + configure.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root)

    def check(self):
        return subprocess.run([SCRIPT, self.build, "--root", self.root], capture_output=True, text=True)

    def test_clean_tree_passes(self):
        result = self.check()
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_planted_violation_fails_naming_its_rule(self):
        for name, files, rule in VIOLATIONS:
            with self.subTest(name):
                undo = write_tree(self.root, files)
                try:
                    result = self.check()
                finally:
                    restore(undo)
                self.assertEqual(result.returncode, 1, f"{name}: passed\n{result.stderr}")
                self.assertIn(f"check-layering: {rule}:", result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
