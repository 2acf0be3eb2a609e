// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/TextRun.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace mixlo {

const TextRun* findTextRun(const std::vector<TextRun>& runs, std::string_view text) {
    for (const auto& r : runs) {
        if (r.text == text) return &r;
    }
    for (const auto& r : runs) {
        if (r.text.find(text) != std::string::npos) return &r;
    }
    return nullptr;
}

std::string textRunsJson(const std::vector<TextRun>& runs, long frameNumber, double time, double scale) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& r : runs) {
        list.push_back({{"text", r.text},
                        {"font", r.fontFamily},
                        {"weight", r.fontWeight},
                        {"size", r.fontSize},
                        {"color", {r.color[0], r.color[1], r.color[2], r.color[3]}},
                        {"underline", r.underline},
                        {"box", {r.box.minX(), r.box.minY(), r.box.size.width, r.box.size.height}},
                        {"opacity", r.opacity}});
    }
    nlohmann::json frame = {{"frame", frameNumber}, {"time", time}, {"scale", scale}, {"runs", std::move(list)}};
    // Text is valid UTF-8 by construction; replace rather than throw should anything slip through.
    return frame.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {
// Identifies the recorder's sink among a context's user data.
const cairo_user_data_key_t sinkKey{};
}  // namespace

void TextRunRecorder::attach(cairo_t* cr, std::vector<TextRun>* sink) {
    cairo_set_user_data(cr, &sinkKey, sink, nullptr);
}

bool TextRunRecorder::isAttached(cairo_t* cr) { return cairo_get_user_data(cr, &sinkKey) != nullptr; }

void TextRunRecorder::record(cairo_t* cr, TextRun run, const Rect& box) {
    auto* sink = static_cast<std::vector<TextRun>*>(cairo_get_user_data(cr, &sinkKey));
    if (!sink) return;
    double xs[4] = {box.minX(), box.maxX(), box.minX(), box.maxX()};
    double ys[4] = {box.minY(), box.minY(), box.maxY(), box.maxY()};
    for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
    double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    run.box = {x0, y0, x1 - x0, y1 - y0};
    sink->push_back(std::move(run));
}

}  // namespace mixlo
