// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/runtime/Error.h"

namespace mixlo {

inline constexpr const char* kCloudFolderErrorDomain = "CloudFolderErrorDomain";

// The folder that other devices or profiles share with this one, standing in
// for a cloud document container: MIXLO_CLOUD_DIR when set, else
// <MIXLO_HOME>/Cloud, else $XDG_DATA_HOME/mixlo/Cloud.
struct CloudFolder {
    // The folder, created when missing; empty when it cannot be made.
    static std::string path();
    // Moves a file staged elsewhere into the folder under `destination`
    // (rename, or copy and remove across file systems). A plain folder keeps
    // no other versions of a file, so nothing else is needed to publish it.
    static bool makeUbiquitous(const std::string& stagedPath, const std::string& destination,
                               Ref<Error>* error = nullptr);
};

}  // namespace mixlo
