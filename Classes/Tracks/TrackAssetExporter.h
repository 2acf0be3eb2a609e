// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Tracks/QOTrack.h"
#include "platform/runtime/Error.h"

namespace mixlo {

class TrackAssetExporter;

// Told the one result of an export, on the main thread.
class TrackAssetExporterDelegate {
public:
    virtual ~TrackAssetExporterDelegate() = default;
    // The track's URL now points at the exported file.
    virtual void assetExporterDidExportTrack(TrackAssetExporter& exporter) = 0;
    virtual void assetExporterDidFailWithError(TrackAssetExporter& exporter, const Ref<Error>& error) = 0;
};

// Copies a track's audio into a file of its own that a deck can read.
class TrackAssetExporter {
public:
    virtual ~TrackAssetExporter() = default;
    virtual void start() = 0;
    virtual void cancel() = 0;
    virtual bool cancellable() const = 0;
    virtual Ref<QOTrack> track() const = 0;
    virtual TrackAssetExporterDelegate* delegate() const = 0;
    virtual void setDelegate(TrackAssetExporterDelegate* delegate) = 0;
    virtual Value userInfo() const = 0;
    virtual void setUserInfo(const Value& userInfo) = 0;
};

}  // namespace mixlo
