// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading a window's drawn text back with tesseract, for window tests that
// check what is painted rather than what the text-run log says.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <string>

#include "tests/support/AppWindow.h"
#include "tests/support/Processes.h"
#include "tests/support/XwdImage.h"

namespace mixlo::test {

inline bool tesseractInstalled() { return !commandOutput("command -v tesseract").empty(); }

// What tesseract reads, as one line, from the pixels of `image` in a logged
// run's box widened by a few pixels, each pixel written `upscale` pixels a
// side first (text drawn at scale 1 reads reliably only when enlarged).
// `scratch` is a folder for the cut-out picture.
inline std::string ocrLine(const XwdImage& image, const LoggedRun& run, const std::string& scratch, int upscale = 1) {
    const int margin = 6;
    const int x0 = std::max(0, int(run.x) - margin), y0 = std::max(0, int(run.y) - margin);
    const int x1 = std::min(image.width(), int(std::ceil(run.x + run.width)) + margin);
    const int y1 = std::min(image.height(), int(std::ceil(run.y + run.height)) + margin);
    if (x1 <= x0 || y1 <= y0 || upscale < 1) return {};
    const std::string file = scratch + "/run.ppm";
    {
        std::ofstream out(file, std::ios::binary);
        out << "P6\n" << (x1 - x0) * upscale << " " << (y1 - y0) * upscale << "\n255\n";
        for (int y = y0; y < y1; ++y)
            for (int repeatY = 0; repeatY < upscale; ++repeatY)
                for (int x = x0; x < x1; ++x)
                    for (int repeatX = 0; repeatX < upscale; ++repeatX)
                        for (int c : image.rgb(x, y)) out.put(char(c));
    }
    std::string text = commandOutput("tesseract '" + file + "' stdout --psm 7 2>/dev/null");
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

}  // namespace mixlo::test
