// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/QOAVAssetExporter.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>

#include "Classes/App/Support/QOAppUtilities.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace fs = std::filesystem;

namespace {

struct ExportQueue : OperationQueue {};

// The names of this run's exports, oldest first; made by the first export.
struct ExportedFileNames {
    std::optional<std::deque<std::string>> names;
};
std::optional<std::deque<std::string>>& exportedFileNames() { return SharedInstance<ExportedFileNames>::get().names; }

const char* muxerForFileType(QOAVAssetExporter::FileType type) {
    using T = QOAVAssetExporter::FileType;
    switch (type) {
    case T::AppleM4A:
    case T::AppleM4V:
        return "ipod";
    case T::MPEG4:
        return "mp4";
    case T::AIFF:
    case T::AIFC:
        return "aiff";
    case T::WAVE:
        return "wav";
    case T::CoreAudioFormat:
        return "caf";
    case T::QuickTimeMovie:
        return "mov";
    }
    return "mov";
}

}  // namespace

MIXLO_DEFINE_CLASS(QOAVAssetExporter, Object) { builder.property("trackHasVideo", &QOAVAssetExporter::trackHasVideo); }

std::string QOAVAssetExporter::cacheFolder() { return AppFolders::caches() + "/Tracks"; }

const char* QOAVAssetExporter::extensionForFileType(FileType type) {
    switch (type) {
    case FileType::QuickTimeMovie:
        return "mov";
    case FileType::AppleM4A:
        return "m4a";
    case FileType::AppleM4V:
        return "m4v";
    case FileType::MPEG4:
        return "mp4";
    case FileType::AIFF:
        return "aif";
    case FileType::AIFC:
        return "aifc";
    case FileType::WAVE:
        return "wav";
    case FileType::CoreAudioFormat:
        return "caf";
    }
    return nullptr;
}

void QOAVAssetExporter::fail(std::int64_t code, const std::string& detail) {
    static const char* const descriptions[] = {"", "mediaExporterErrorAssetNotAvailableMsg",
                                               "mediaExporterErrorTrackNotAvailableMsg",
                                               "mediaExporterErrorUnknownPathExtensionMsg"};
    std::string description = code >= 1 && code <= 3 ? localizedString(descriptions[code]) : detail;
    if (code == UnknownPathExtension) description = format(description, detail);
    finish(Error::make(kQOAVAssetExporterErrorDomain, code, description));
}

void QOAVAssetExporter::finish(const Ref<Error>& error) {
    Ref<QOAVAssetExporter> keep(this);
    if (!m_delegate) return;
    if (error)
        m_delegate->assetExporterDidFailWithError(*this, error);
    else
        m_delegate->assetExporterDidExportTrack(*this);
}

void QOAVAssetExporter::start() {
    m_asset = m_track ? m_track->assetURLValue() : Url{};
    if (m_asset.string.empty() || !m_asset.isFileURL()) {
        log("Error: unable to get asset URL from media item: %@", m_track ? m_track->mediaObject() : nullptr);
        fail(AssetNotAvailable);
        return;
    }
    Ref<QOAVAssetExporter> self(this);
    SharedInstance<ExportQueue>::get().addOperation([self](Operation&) {
        AudioStreamFacts facts;
        std::string reason;
        const bool probed = probeAudioStream(self->m_asset.path(), &facts, &reason);
        RunLoop::main().dispatchAsync([self, probed, facts, reason] {
            if (!probed) {
                log("Error: unable to create asset with media item: %@", self->m_track->mediaObject());
                self->fail(AssetNotAvailable);
                return;
            }
            self->m_trackHasVideo = facts.hasVideo;
            if (facts.coding == AudioStreamFacts::Coding::None) {
                log("Error: unable to get audio track from asset");
                self->fail(TrackNotAvailable);
                return;
            }
            self->m_assetTrack = facts;
            self->doExport();
        });
    });
}

std::optional<QOAVAssetExporter::FileType> QOAVAssetExporter::fileType() const {
    std::string extension = m_asset.pathExtension();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!extension.empty()) {
        if (extension == "m4a") return FileType::AppleM4A;
        if (extension == "m4v") return FileType::AppleM4V;
        if (extension == "mp4") return FileType::MPEG4;
        if (extension == "aif" || extension == "aiff") return FileType::AIFF;
        if (extension == "aifc" || extension == "cdda") return FileType::AIFC;
        if (extension == "wav" || extension == "wave" || extension == "bwf") return FileType::WAVE;
        if (extension == "caf") return FileType::CoreAudioFormat;
        return FileType::QuickTimeMovie;
    }
    if (!m_assetTrack) {
        log("Error: unable to get audio stream description for track: %@", m_track);
        return std::nullopt;
    }
    using C = AudioStreamFacts::Coding;
    switch (m_assetTrack->coding) {
    case C::IMA4:
        return FileType::AIFC;
    case C::LinearPCM:
        return m_assetTrack->bigEndian ? FileType::AIFF : FileType::WAVE;
    case C::MuLaw:
    case C::ALaw:
        return m_assetTrack->bigEndian ? FileType::AIFC : FileType::WAVE;
    case C::ALAC:
    case C::AAC:
        return FileType::AppleM4A;
    default:
        return FileType::QuickTimeMovie;
    }
}

void QOAVAssetExporter::doExport() {
    const std::optional<FileType> type = fileType();
    if (!type) {
        log("Error: unknown path extension for file type '%@'", "(none)");
        fail(UnknownPathExtension, "(none)");
        return;
    }
    auto& names = exportedFileNames();
    std::error_code ignored;
    if (!names) {
        // Files of earlier runs are discarded.
        names.emplace();
        fs::remove_all(cacheFolder(), ignored);
    }
    // Identifiers are stored data: only a plain file name is used as one.
    const std::string stem = QOAppUtilities::fileNameFromString(m_track->persistentID()).value_or("track");
    const std::string name = stem + "." + extensionForFileType(*type);
    const std::string output = cacheFolder() + "/" + name;
    if (fs::is_regular_file(output, ignored) && ::access(output.c_str(), R_OK) == 0) {
        m_track->setURL(Url::fileURL(output));
        finish(nullptr);
        return;
    }
    while (names->size() > 3) {
        fs::remove(cacheFolder() + "/" + names->front(), ignored);
        names->pop_front();
    }
    std::error_code made;
    fs::create_directories(cacheFolder(), made);
    if (made) {
        auto error = Error::make(kQOAVAssetExporterErrorDomain, ExportFailed, made.message());
        log("Error: unable to create cache folder: %@", error);
        finish(error);
        return;
    }
    Ref<QOAVAssetExporter> self(this);
    const std::string input = m_asset.path();
    const std::string muxer = muxerForFileType(*type);
    SharedInstance<ExportQueue>::get().addOperation([self, input, output, muxer, name](Operation&) {
        std::string reason;
        const bool copied = copyAudioStream(input, output, muxer, &reason);
        RunLoop::main().dispatchAsync([self, copied, output, name, reason] {
            if (!copied) {
                auto error = Error::make(kQOAVAssetExporterErrorDomain, ExportFailed, reason);
                log("Export failed: %@ (%ld)", error, static_cast<long>(ExportFailed));
                self->finish(error);
                return;
            }
            self->m_track->setURL(Url::fileURL(output));
            exportedFileNames()->push_back(name);
            self->finish(nullptr);
        });
    });
}

}  // namespace mixlo
