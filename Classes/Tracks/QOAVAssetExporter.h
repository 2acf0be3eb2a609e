// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "Classes/Tracks/TrackAssetExporter.h"
#include "platform/media/AudioStreamCopy.h"

namespace mixlo {

inline constexpr const char* kQOAVAssetExporterErrorDomain = "QOAVAssetExporterErrorDomain";

// Copies the audio of a track's asset, unchanged, into "<caches>/Tracks/
// <persistent ID>.<extension>" and points the track's URL at it. The probe
// and the copy run on a background queue; the track, the list of exported
// files and the delegate are touched on the main thread only. The cache
// starts empty in every run and keeps the three latest exports beside the
// running one.
class QOAVAssetExporter : public Object, public TrackAssetExporter {
    MIXLO_OBJECT(QOAVAssetExporter)
public:
    enum ErrorCode { AssetNotAvailable = 1, TrackNotAvailable = 2, UnknownPathExtension = 3, ExportFailed = 4 };
    // The output file types.
    enum class FileType { QuickTimeMovie, AppleM4A, AppleM4V, MPEG4, AIFF, AIFC, WAVE, CoreAudioFormat };

    QOAVAssetExporter() = default;
    explicit QOAVAssetExporter(Ref<QOTrack> track) : m_track(std::move(track)) {}

    void start() override;
    void cancel() override {}
    bool cancellable() const override { return false; }
    Ref<QOTrack> track() const override { return m_track; }
    TrackAssetExporterDelegate* delegate() const override { return m_delegate; }
    void setDelegate(TrackAssetExporterDelegate* delegate) override { m_delegate = delegate; }
    Value userInfo() const override { return m_userInfo; }
    void setUserInfo(const Value& userInfo) override { m_userInfo = userInfo; }

    bool trackHasVideo() const { return m_trackHasVideo; }
    // The output type for the asset probed by start(); none before.
    std::optional<FileType> fileType() const;
    static const char* extensionForFileType(FileType type);
    static std::string cacheFolder();

private:
    void doExport();
    void fail(std::int64_t code, const std::string& detail = {});
    void finish(const Ref<Error>& error);

    Ref<QOTrack> m_track;
    TrackAssetExporterDelegate* m_delegate = nullptr;
    Value m_userInfo;
    Url m_asset;
    std::optional<AudioStreamFacts> m_assetTrack;
    bool m_trackHasVideo = false;
};

}  // namespace mixlo
