// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/UserDefaults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/runtime/AppFolders.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {

constexpr double kWriteDelay = 0.5;

// An advisory lock on a file beside the defaults, held while the defaults file
// is read, moved aside or replaced, so that two processes never interleave.
class FileLock {
public:
    explicit FileLock(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            log("Warning: cannot open the lock file \"%@\" (errno %d); going on without it", path, errno);
            return;
        }
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

bool isMissingFile(const Ref<Error>& error) {
    if (!error || error->code() != PropertyList::ReadFailed) return false;
    auto* underlying = dynamic_cast<Error*>(error->userInfo().get("underlyingError").object());
    return underlying && underlying->code() == ENOENT;
}

}  // namespace

MIXLO_DEFINE_CLASS(UserDefaults, Object) {}

UserDefaults& UserDefaults::standard() {
    // Never destroyed, so it outlives everything that reads defaults during exit;
    // pending changes are written by an exit handler instead.
    return SharedInstance<UserDefaults>::get([] {
        std::atexit([] { standard().synchronize(); });
        return make<UserDefaults>();
    });
}

UserDefaults::UserDefaults(std::string path)
    : path_(path.empty() ? AppFolders::config() + "/defaults.plist" : std::move(path)) {
    load();
}

UserDefaults::~UserDefaults() {
    if (writeTimer_) writeTimer_->invalidate();
    synchronize();
}

UserDefaults::FileState UserDefaults::readFile(Dictionary& out) const {
    Ref<Error> error;
    Value value = PropertyList::readFile(path_, &error);
    if (value.kind() == Value::Kind::Dictionary) {
        out = value.dictionaryValue();
        return FileState::Read;
    }
    if (value.isNil() && isMissingFile(error)) return FileState::Missing;
    // A file the reader could not use (damaged, or holding what no default can
    // be) was moved aside by it; a well-formed list of the wrong shape is kept
    // aside here. Either way the file is not overwritten unread, and the
    // defaults are written afresh.
    if (!value.isNil()) {
        std::string aside = moveAsideDamagedFile(path_);
        if (aside.empty()) {
            log("Warning: the defaults \"%@\" hold no dictionary and cannot be moved aside", path_);
            return FileState::Unreadable;
        }
        log("Warning: the defaults \"%@\" hold no dictionary; kept aside as \"%@\"", path_, aside);
        return FileState::Missing;
    }
    if (error->userInfo().get("damagedPath").stringValue().empty()) {
        log("Warning: cannot read the defaults \"%@\": %@", path_, error);
        return FileState::Unreadable;
    }
    log("Warning: %@; using the registered defaults", error);
    return FileState::Missing;
}

void UserDefaults::load() {
    Dictionary stored;
    {
        FileLock lock(path_ + ".lock");
        readFile(stored);
    }
    std::lock_guard guard(mutex_);
    persistent_ = std::move(stored);
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
    for (const auto& [key, value] : defaults) {
        willChangeValueForKey(key);
        {
            std::lock_guard lock(mutex_);
            registered_.set(key, value);
        }
        didChangeValueForKey(key);
    }
}

Value UserDefaults::registeredValue(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return registered_.get(key);
}

void UserDefaults::unregisterDefault(std::string_view key) {
    {
        std::lock_guard lock(mutex_);
        if (!registered_.contains(key)) return;
    }
    willChangeValueForKey(key);
    {
        std::lock_guard lock(mutex_);
        registered_.remove(key);
    }
    didChangeValueForKey(key);
}

Value UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (const Value* value = persistent_.find(key)) return *value;
    return registered_.get(key);
}

void UserDefaults::setObject(const Value& value, std::string_view key) {
    if (!value.isNil()) {
        Ref<Error> error;
        if (PropertyList::toData(value, PropertyList::Format::Binary, &error).empty()) {
            log("Warning: the default \"%@\" cannot be stored: %@", std::string(key), error);
            return;
        }
    }
    willChangeValueForKey(key);
    {
        std::lock_guard lock(mutex_);
        persistent_.set(key, value);
        changedKeys_.emplace(key);
    }
    didChangeValueForKey(key);
    scheduleWrite();
}

void UserDefaults::removeObject(std::string_view key) { setObject(Value(), key); }

void UserDefaults::scheduleWrite() {
    std::lock_guard lock(mutex_);
    if (writeTimer_ && writeTimer_->isValid()) return;  // the pending write takes this change too
    WeakRef<UserDefaults> weak(this);
    writeTimer_ = RunLoop::main().performAfterDelay(kWriteDelay, [weak] {
        if (Ref<UserDefaults> self = weak.lock()) self->synchronize();
    });
}

bool UserDefaults::synchronize() {
    std::lock_guard writing(writeMutex_);
    std::vector<std::pair<std::string, Value>> changes;  // nil: removed
    Dictionary everything;
    {
        std::lock_guard lock(mutex_);
        if (changedKeys_.empty()) return true;
        for (const std::string& key : changedKeys_) changes.emplace_back(key, persistent_.get(key));
        changedKeys_.clear();
        everything = persistent_;
    }
    auto keepPending = [&] {
        std::lock_guard lock(mutex_);
        for (const auto& change : changes) changedKeys_.insert(change.first);
    };

    // A folder removed while the program runs is made again: the changes are
    // the user's, and dropping them would lose them at the next start.
    std::error_code folderError;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), folderError);
    FileLock lock(path_ + ".lock");
    // Another process may have written keys of its own since this one read the file.
    Dictionary merged;
    switch (readFile(merged)) {
    case FileState::Read:
        for (const auto& [key, value] : changes) merged.set(key, value);
        break;
    case FileState::Missing:
        merged = std::move(everything);
        break;
    case FileState::Unreadable:
        keepPending();
        return false;
    }
    Ref<Error> error;
    if (!PropertyList::writeFile(Value(std::move(merged)), path_, PropertyList::Format::XML, &error)) {
        log("Warning: cannot write the defaults: %@", error);
        keepPending();
        return false;
    }
    return true;
}

std::optional<Value> UserDefaults::valueForDynamicKey(std::string_view key) { return objectForKey(key); }

bool UserDefaults::setValueForDynamicKey(const Value& value, std::string_view key) {
    setObject(value, key);
    return true;
}

}  // namespace mixlo
