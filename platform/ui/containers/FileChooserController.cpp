// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/containers/FileChooserController.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/runtime/StringTable.h"
#include "platform/ui/entry/TextField.h"
#include "platform/ui/lists/TableView.h"

namespace mixlo {

namespace {

constexpr double kFieldHeight = 44;
constexpr const char* kCellIdentifier = "FileChooserCell";

// One folder's listing under the path field.
class FileChooserFolderList : public ViewController,
                              public TableViewDataSource,
                              public TableViewDelegate,
                              public TextFieldDelegate {
    MIXLO_OBJECT(FileChooserFolderList)
public:
    FileChooserFolderList() = default;
    FileChooserFolderList(FileChooserController* chooser, std::string folder,
                          std::vector<FileChooserController::Entry> entries)
        : chooser_(chooser), folder_(std::move(folder)), entries_(std::move(entries)) {
        const std::string name = std::filesystem::path(folder_).filename().string();
        navigationItem().setTitle(name.empty() ? folder_ : name);
    }

    TextField& field() { return view(), *field_; }

    void loadView() override {
        auto root = make<View>(Rect{0, 0, 320, 480});
        root->setBackgroundColor(Color::white(1));
        field_ = make<TextField>(Rect{8, 6, 304, kFieldHeight - 12});
        field_->setAutoresizingMask(AutoresizingFlexibleWidth);
        const bool folderMode = chooser_ && chooser_->mode() == FileChooserController::Mode::Folder;
        field_->setText(folderMode ? folder_ : folder_ + "/");
        field_->setDelegate(this);
        table_ = make<TableView>(Rect{0, kFieldHeight, 320, 480 - kFieldHeight});
        table_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        table_->setDataSource(this);
        table_->setDelegate(this);
        root->addSubview(field_);
        root->addSubview(table_);
        setView(root);
        WeakRef<FileChooserFolderList> weak(this);
        navigationItem().setLeftBarButtonItem(BarButtonItem::system(BarButtonItem::SystemItem::Cancel, [weak] {
            if (Ref<FileChooserFolderList> self = weak.lock(); self && self->chooser_) self->chooser_->cancel();
        }));
        navigationItem().setRightBarButtonItem(make<BarButtonItem>(
            localizedString(folderMode ? "Choose" : "Open"),
            [weak] {
                if (Ref<FileChooserFolderList> self = weak.lock()) self->pickTyped();
            },
            BarButtonItem::Style::Done));
    }

    int numberOfRows(TableView&, int) override { return static_cast<int>(entries_.size()); }
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override {
        Ref<TableViewCell> cell = table.dequeueReusableCell(kCellIdentifier);
        if (!cell) cell = make<TableViewCell>(TableViewCellStyle::Default, kCellIdentifier);
        const FileChooserController::Entry& entry = entries_[std::size_t(path.row)];
        cell->textLabel().setText(entry.name);
        cell->setAccessoryType(entry.folder ? TableViewCellAccessory::DisclosureIndicator
                                            : TableViewCellAccessory::None);
        return cell;
    }
    void didSelectRow(TableView& table, IndexPath path) override {
        table.deselectRow(path, true);
        if (!chooser_ || path.row < 0 || std::size_t(path.row) >= entries_.size()) return;
        const FileChooserController::Entry entry = entries_[std::size_t(path.row)];
        const std::string full = (std::filesystem::path(folder_) / entry.name).string();
        entry.folder ? chooser_->openFolder(full, true) : chooser_->choose(full);
    }
    bool textFieldShouldReturn(TextField&) override {
        pickTyped();
        return true;
    }

private:
    void pickTyped() {
        if (chooser_ && field_ && !field_->text().empty()) chooser_->choose(field_->text());
    }

    FileChooserController* chooser_ = nullptr;  // owns this list through its stack
    std::string folder_;
    std::vector<FileChooserController::Entry> entries_;
    Ref<TextField> field_;
    Ref<TableView> table_;
};
MIXLO_DEFINE_CLASS(FileChooserFolderList, ViewController) {}

}  // namespace

MIXLO_DEFINE_CLASS(FileChooserController, NavigationController) {}

std::vector<FileChooserController::Entry> FileChooserController::listFolder(const std::string& folder,
                                                                            const Accepts& accepts) {
    namespace fs = std::filesystem;
    std::vector<Entry> folders, files;
    if (folder.find('\0') != std::string::npos) return {};  // the system would read a shorter name
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    std::size_t seen = 0;
    for (; !error && it != fs::directory_iterator() && seen < kMaxEntries; it.increment(error), ++seen) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        std::error_code statError;
        const fs::file_status status = fs::status(it->path(), statError);  // follows links; a loop fails
        if (statError) continue;
        if (fs::is_directory(status))
            folders.push_back({name, true});
        else if (fs::is_regular_file(status) && accepts && accepts(name))
            files.push_back({name, false});
    }
    auto byName = [](const Entry& a, const Entry& b) { return a.name < b.name; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    folders.insert(folders.end(), files.begin(), files.end());
    return folders;
}

FileChooserController::FileChooserController(std::string folder, Accepts accepts) : accepts_(std::move(accepts)) {
    setPreferredContentSize(kPopoverSize);
    openFolder(folder, false);
}

FileChooserController::FileChooserController(std::string folder) : mode_(Mode::Folder) {
    setPreferredContentSize(kPopoverSize);
    openFolder(folder, false);  // no files are accepted, so only folders are listed
}

TextField* FileChooserController::pathField() const {
    auto* list = dynamic_cast<FileChooserFolderList*>(topViewController());
    return list ? &list->field() : nullptr;
}

void FileChooserController::openFolder(const std::string& folder, bool animated) {
    pushViewController(make<FileChooserFolderList>(this, folder, listFolder(folder, accepts_)), animated);
}

bool FileChooserController::isShowing() const {
    return (popover_ && popover_->isPopoverVisible()) || presentingViewController() != nullptr;
}

void FileChooserController::close(std::function<void()> then) {
    Ref<FileChooserController> keep(this);
    self_ = nullptr;
    if (popover_ && popover_->isPopoverVisible()) {
        popover_->dismissPopoverAnimated(true);
        popover_ = nullptr;
        if (then) then();
    } else if (presentingViewController()) {
        presentingViewController()->dismissViewControllerAnimated(true, std::move(then));
    } else if (then) {
        then();
    }
}

void FileChooserController::choose(const std::string& path) {
    close([pick = pick_, path] {
        if (pick) pick(path);
    });
}

void FileChooserController::cancel() {
    close([cancel = cancel_] {
        if (cancel) cancel();
    });
}

void FileChooserController::presentFrom(ViewController& host, View& source, bool animated) {
    if (isShowing()) return;
    self_ = Ref<FileChooserController>(this);
    if (host.traitCollection().horizontalSizeClass == UserInterfaceSizeClass::Regular) {
        popover_ = make<PopoverController>(Ref<ViewController>(this));
        popover_->setDidDismissHandler([weak = WeakRef<FileChooserController>(this)] {
            if (Ref<FileChooserController> self = weak.lock()) self->self_ = nullptr;
        });
        popover_->presentFromRect(source.bounds(), &source, PopoverArrowAny, animated);
        return;
    }
    setModalPresentationStyle(PresentationStyle::FullScreen);
    host.presentViewController(Ref<ViewController>(this), animated);
}

}  // namespace mixlo
