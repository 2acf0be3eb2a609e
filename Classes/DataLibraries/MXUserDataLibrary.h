// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "Classes/DataLibraries/MXAbstractDataLibrary.h"

namespace mixlo {

class CloudFileQuery;
class Observation;
class Turntable;

// The deck settings the user made per track ("Preset Library.plist"): cue
// and out points, start and end, manual tempo, grid corrections and, through
// saveAllKeyPathsOfTurntable(), the equaliser. A value is stored by its deck
// key path only when it differs from what the deck would have anyway, and set
// back on the deck when the track loads again. With "MXiCloudEnabled" on, the
// library is mirrored into "Cloud Preset Library.plist" in the shared cloud
// folder and merged both ways, by song.
//
// Contents change on the main thread only; the cloud files are read and
// written on a work queue under file coordination, and results come back to
// the main thread. The shared instance is the one registered with
// QOSingletonController under this class name (the launch's object factory
// makes it); while none is registered, nothing is saved or applied.
class MXUserDataLibrary : public MXAbstractDataLibrary {
    MIXLO_OBJECT(MXUserDataLibrary)
public:
    static constexpr double kCloudBatchingInterval = 10.0;  // seconds
    static constexpr double kOwnWriteWindow = 20.0;         // seconds after an upload began

    MXUserDataLibrary();
    ~MXUserDataLibrary() override;
    // The registered library, or nil.
    static Ref<MXUserDataLibrary> sharedUserDataLibrary();

    // The song key of the deck's track: its title ID, else its persistent ID.
    std::string persistentIDOfTurntable(Turntable& turntable);
    virtual void saveKeyPaths(const std::vector<std::string>& keyPaths, Turntable& ofTurntable);
    void saveAllKeyPathsOfTurntable(Turntable& turntable);
    bool isValueDefault(const Value& value, const std::string& forKeyPath, Turntable& ofTurntable);
    bool isSavedValueIdenticalToValue(const Value& value, const std::string& forKeyPath,
                                      const std::string& persistentID, Turntable& turntable);
    Value settingsDictionaryForTurntable(Turntable& turntable);
    // Sets the entry's values of these key paths on the deck; values of other
    // key paths, or of the wrong type, are skipped with a warning.
    void applySavedKeyPaths(const std::vector<std::string>& keyPaths, Turntable& toTurntable);
    // "song.bpm" becomes "song.manualBpm" when that is absent, and goes.
    static Dictionary transformLegacyKeyPaths(const Dictionary& entry);
    void applyAllSavedKeypathsToTurntable(Turntable& turntable);

    // The cloud copy.
    bool iCloudAvailable();  // off the main thread
    std::string iCloudURL() const;
    std::string localCloudLibraryLocation() const { return dataFolder() + "/Cloud Preset Library.plist"; }
    // Main thread: every song entry of the cloud file replaces the local one; then both decks are re-applied.
    void addCloudDataToLocal(const Value& cloudLibrary);
    bool cloudCopyStarted() const { return iCloudWasStarted_.load(); }

    std::string libraryLocation() const override { return dataFolder() + "/Preset Library.plist"; }
    std::optional<std::string> topLevelSongsKey() const override { return std::string("Song Entries"); }
    bool useBackgroundTaskForSynchronize() const override;

    void fetchMixloLibraryFromTheCloud() override;
    void pushMixloLibraryToTheCloud() override;

private:
    void startCloudCopy();
    void readFromCloudFile();
    void doUpdateQueryForFileName(const std::string& fileName);
    void metadataQueryDidUpdate(CloudFileQuery& query);
    void upload();
    void uploadOrWriteToFile();
    void doQuery(const std::string& fileName);
    void metadataQueryDidFinishGathering(const Ref<CloudFileQuery>& query);
    void moveFileToCloud();
    void writeToCloudFile();

    Ref<Observation> optionObservation_;
    Ref<CloudFileQuery> updateQuery_;
    std::atomic<bool> iCloudWasStarted_{false};
    // Run-loop clock time when the last upload began; -infinity before any.
    std::atomic<double> lastWrittenToiCloudTime_;
};

}  // namespace mixlo
