// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/ProcessMemory.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace mixlo {

std::optional<ProcessMemory> ProcessMemory::read(pid_t pid) {
    const std::string path = pid ? "/proc/" + std::to_string(pid) + "/smaps_rollup" : "/proc/self/smaps_rollup";
    std::FILE* file = std::fopen(path.c_str(), "re");
    if (!file) return std::nullopt;
    ProcessMemory memory;
    int found = 0;
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        long long kib = 0;
        if (std::sscanf(line, "Rss: %lld kB", &kib) == 1) {
            memory.residentKiB = kib;
            ++found;
        } else if (std::sscanf(line, "Pss: %lld kB", &kib) == 1) {
            memory.proportionalKiB = kib;
            ++found;
        } else if (std::sscanf(line, "Locked: %lld kB", &kib) == 1) {
            memory.lockedKiB = kib;
            ++found;
        }
    }
    std::fclose(file);
    if (found != 3) return std::nullopt;
    return memory;
}

}  // namespace mixlo
