// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"

namespace mixlo {

class TextField;

// Choosing a file to open: folder listings on a navigation stack (a folder
// row pushes its listing, a file row picks the file), under a path field
// where a typed path picks with Return or Open, with Cancel. Listings show
// subfolders and the files the caller accepts, hidden entries skipped, at
// most `kMaxEntries` of them. In folder mode (choosing where to save) the
// listings show subfolders only and Choose, like Return, picks the path in
// the field, which starts as the listed folder. The chooser only lists and passes the chosen
// path on; checking what the path holds is the caller's job. It shows in a
// popover from a button in a regular-width window and full screen in a
// compact one, keeping itself alive while it shows. Main thread only.
class FileChooserController : public NavigationController {
    MIXLO_OBJECT(FileChooserController)
public:
    static constexpr std::size_t kMaxEntries = 2000;
    static constexpr Size kPopoverSize{360, 480};

    struct Entry {
        std::string name;
        bool folder = false;
        bool operator==(const Entry&) const = default;
    };
    using Accepts = std::function<bool(const std::string& fileName)>;
    enum class Mode { File, Folder };

    // What `folder` lists: subfolders, then accepted regular files, each by
    // name; links are followed, anything unreadable, hidden or special skipped.
    static std::vector<Entry> listFolder(const std::string& folder, const Accepts& accepts);

    FileChooserController(std::string folder, Accepts accepts);
    // A chooser of a folder, starting in `folder`.
    explicit FileChooserController(std::string folder);

    Mode mode() const { return mode_; }

    void setPickHandler(std::function<void(const std::string& path)> handler) { pick_ = std::move(handler); }
    void setCancelHandler(std::function<void()> handler) { cancel_ = std::move(handler); }

    // The path field of the listing on top.
    TextField* pathField() const;
    // Shows the listing of `folder` on top of the stack.
    void openFolder(const std::string& folder, bool animated);
    // Closes the chooser, then passes `path` on.
    void choose(const std::string& path);
    void cancel();

    void presentFrom(ViewController& host, View& source, bool animated);
    bool isShowing() const;
    // The popover it shows in at a regular width (none full screen).
    PopoverController* popover() const { return popover_.get(); }

private:
    void close(std::function<void()> then);

    Mode mode_ = Mode::File;
    Accepts accepts_;
    std::function<void(const std::string&)> pick_;
    std::function<void()> cancel_;
    Ref<PopoverController> popover_;
    Ref<FileChooserController> self_;  // alive while it shows
};

}  // namespace mixlo
