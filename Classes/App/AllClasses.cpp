// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/AllClasses.h"

#include "Classes/Analysis/AnalysisClasses.h"
#include "Classes/App/Alerts/AlertsClasses.h"
#include "Classes/App/AppClasses.h"
#include "Classes/App/Support/AppSupportClasses.h"
#include "Classes/Audio/AudioEngineClasses.h"
#include "Classes/Audio/Sync/SyncClasses.h"
#include "Classes/Audio/Transitions/TransitionClasses.h"
#include "Classes/ControllerScreens/ControllerScreenClasses.h"
#include "Classes/DataLibraries/DataLibrariesClasses.h"
#include "Classes/DeckScreens/DeckScreenClasses.h"
#include "Classes/Decks/DeckClasses.h"
#include "Classes/Decks/Scratching/ScratchingClasses.h"
#include "Classes/Effects/Catalogue/CloudSync/EffectsCloudSyncClasses.h"
#include "Classes/Effects/Catalogue/EffectsCatalogueClasses.h"
#include "Classes/Effects/EffectsClasses.h"
#include "Classes/Effects/Engine/EffectsEngineClasses.h"
#include "Classes/EffectsScreens/EffectsScreenClasses.h"
#include "Classes/HistoryScreens/HistoryScreenClasses.h"
#include "Classes/LibraryScreens/LibraryScreenClasses.h"
#include "Classes/MXAudioUnits/AudioUnitClasses.h"
#include "Classes/Midi/ActionModel/ActionModelClasses.h"
#include "Classes/Midi/Bar/MidiBarClasses.h"
#include "Classes/Midi/Controllers/MidiControllerClasses.h"
#include "Classes/Midi/Devices/MidiDevicesClasses.h"
#include "Classes/Midi/Keyboard/KeyboardClasses.h"
#include "Classes/Midi/Mappings/MidiMappingsClasses.h"
#include "Classes/Midi/Metadata/MetadataClasses.h"
#include "Classes/Midi/PitchPlay/PitchPlayClasses.h"
#include "Classes/Midi/Processing/MidiProcessingClasses.h"
#include "Classes/Model/Bindings/BindingClasses.h"
#include "Classes/Model/ModelClasses.h"
#include "Classes/Model/Transformers/TransformerClasses.h"
#include "Classes/PanelsScreens/PanelsScreenClasses.h"
#include "Classes/QOFilePlayer/FilePlayerClasses.h"
#include "Classes/Recording/RecordingClasses.h"
#include "Classes/RecordingScreens/RecordingScreenClasses.h"
#include "Classes/Sampler/Presets/SamplerPresetDefaults.h"
#include "Classes/Sampler/SamplerClasses.h"
#include "Classes/SamplerScreens/SamplerScreenClasses.h"
#include "Classes/SettingsScreens/AudioDevices/MXTAudioDevicesPanelClasses.h"
#include "Classes/SettingsScreens/SettingsScreenClasses.h"
#include "Classes/Streaming/StreamingClasses.h"
#include "Classes/Themes/ThemeClasses.h"
#include "Classes/ToolsScreens/ToolsScreenClasses.h"
#include "Classes/Tracks/Automix/AutomixClasses.h"
#include "Classes/Tracks/History/HistoryClasses.h"
#include "Classes/Tracks/Loading/LoadingClasses.h"
#include "Classes/Tracks/TracksClasses.h"
#include "Classes/Tracks/UserData/UserDataClasses.h"
#include "Classes/WatchBridge/WatchBridgeClasses.h"
#include "External/MediaLibrary/MediaLibrary/DeviceLibrary/DeviceLibraryClasses.h"
#include "External/MediaLibrary/MediaLibrary/Documents/DocumentsClasses.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/FileSystemClasses.h"
#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryModelClasses.h"
#include "External/MediaLibrary/MediaLibrary/Photos/PhotosClasses.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/SpotifyClasses.h"
#include "External/MediaLibrary/MediaLibrary/Videos/VideosClasses.h"
#include "platform/audio/AudioClasses.h"
#include "platform/audio/units/UnitClasses.h"
#include "platform/media/MediaClasses.h"
#include "platform/runtime/RuntimeClasses.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/containers/ContainerClasses.h"
#include "platform/ui/entry/EntryClasses.h"
#include "platform/ui/lists/CollectionClasses.h"
#include "platform/ui/lists/ListClasses.h"
#include "platform/ui/settings/SettingsClasses.h"

namespace mixlo {

void registerAllClasses() {
    registerRuntimeClasses();
    registerAudioClasses();
    registerUnitClasses();
    registerMediaClasses();
    registerUiClasses();
    registerCollectionClasses();
    registerListClasses();
    registerContainerClasses();
    registerEntryClasses();
    registerSettingsClasses();
    registerAppSupportClasses();
    registerModelClasses();
    registerTransformerClasses();
    registerMediaLibraryModelClasses();
    registerFileSystemClasses();
    registerDocumentsClasses();
    registerDeviceLibraryClasses();
    registerPhotosClasses();
    registerSpotifyClasses();
    registerVideosClasses();
    registerAlertsClasses();
    registerDataLibrariesClasses();
    registerTracksClasses();
    registerLoadingClasses();
    registerHistoryClasses();
    registerAutomixClasses();
    registerStreamingClasses();
    registerWatchBridgeClasses();
    registerBindingClasses();
    registerAudioUnitClasses();
    registerFilePlayerClasses();
    registerDeckClasses();
    registerScratchingClasses();
    registerSyncClasses();
    registerTransitionClasses();
    registerEffectsClasses();
    registerEffectsEngineClasses();
    registerEffectsCatalogueClasses();
    registerEffectsCloudSyncClasses();
    registerRecordingClasses();
    registerAudioEngineClasses();
    registerSamplerClasses();
    registerSamplerPresetDefaults();
    registerAnalysisClasses();
    registerUserDataClasses();
    registerDeckScreenClasses();
    registerToolsScreenClasses();
    registerEffectsScreenClasses();
    registerSamplerScreenClasses();
    registerRecordingScreenClasses();
    registerThemeClasses();
    registerLibraryScreenClasses();
    registerAudioDevicesPanelClasses();
    registerSettingsScreenClasses();
    registerActionModelClasses();
    registerPitchPlayClasses();
    registerKeyboardClasses();
    registerMidiMappingsClasses();
    registerMidiProcessingClasses();
    registerMidiControllerClasses();
    registerMidiDevicesClasses();
    registerMidiBarClasses();
    registerControllerScreenClasses();
    registerPanelsScreenClasses();
    registerHistoryScreenClasses();
    registerMetadataClasses();
    registerAppClasses();
}

}  // namespace mixlo
