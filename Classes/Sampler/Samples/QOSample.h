// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "Classes/Sampler/Presets/QOLibraryItem.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

class QOSampleCollection;

// A sound file a pad can hold: a file of a sample collection's folder. Its
// name is the file name without extension. Samples of the built-in packs
// refuse rename and delete; renaming a user sample moves its file and takes
// every pad holding it along. Main thread.
class QOSample : public Object, public QOLibraryItem {
    MIXLO_OBJECT(QOSample)
public:
    // The collection is not retained.
    QOSample(std::string filename = {}, QOSampleCollection* inCollection = nullptr);

    Ref<QOSampleCollection> collection() const;
    const std::string& filename() const { return filename_; }

    bool canLoad() const override { return false; }
    bool load() override { return false; }
    // Removes the file; the collection is refreshed on the next run-loop turn.
    // Pads that hold the file are the caller's to empty.
    bool deleteItem() override;
    std::string path() const override;
    std::string name() const override;
    void setName(const std::string& name) override;
    bool validateName(const std::string& name) const override;
    static std::string localizedClassName();

private:
    bool isBuiltIn() const;
    std::optional<std::string> renamedPath(const std::string& name) const;

    WeakRef<QOSampleCollection> collection_;
    std::string filename_;
};

}  // namespace mixlo
