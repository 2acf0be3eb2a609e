// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipc/LocalLink.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/ipc/LinkFrame.h"
#include "platform/ipc/RuntimeFolder.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo::ipc {

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr std::size_t kReadChunk = 64 * 1024;

struct Outgoing {
    Data bytes;
    std::size_t sent = 0;
    std::string replaceKey;
};

struct Connection {
    int fd = -1;
    pid_t pid = 0;
    SteadyClock::time_point opened = SteadyClock::now();
    // The I/O thread's alone.
    Data in;
    int refusals = 0;
    std::atomic<bool> greeted{false};  // set by the I/O thread, read by senders
    // Frames posted to the main loop and not yet handled there.
    std::shared_ptr<std::atomic<int>> unhandled = std::make_shared<std::atomic<int>>(0);
    // Guarded by the link's mutex.
    std::deque<Outgoing> queue;
    std::size_t queuedBytes = 0;
    bool closing = false;
};

bool isInteger(const Value& value) { return value.kind() == Value::Kind::Int32 || value.kind() == Value::Kind::Int64; }

bool sameUser(int fd, pid_t* pid, uid_t* uid) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    *pid = credentials.pid;
    *uid = credentials.uid;
    return credentials.uid == geteuid();
}

}  // namespace

struct LocalLink::State : std::enable_shared_from_this<LocalLink::State> {
    LinkOptions options;
    LinkHandlers handlers;
    bool serving = false;
    int folderFd = -1;
    int lockFd = -1;
    int listenFd = -1;
    int eventFd = -1;
    std::thread thread;
    std::atomic<bool> stopping{false};
    bool alive = true;  // main thread: false once the link is gone, so late posts do nothing

    std::mutex mutex;
    std::map<ConnectionID, std::unique_ptr<Connection>> connections;
    ConnectionID nextID = 1;

    // Connecting side, I/O thread.
    SteadyClock::time_point nextAttempt{};
    std::string lastProblem;
    bool wasConnected = false;

    ~State() { closeDescriptors(); }

    // Blocks posted to the run loop may keep the state alive after the link
    // is gone; the lock and the socket must not stay with them.
    void closeDescriptors() {
        for (int* fd : {&listenFd, &eventFd, &lockFd, &folderFd}) {
            if (*fd >= 0) close(*fd);
            *fd = -1;
        }
    }

    void warn(const std::string& text) { logLine("Warning: " + options.name + ": " + text); }

    // I/O thread: warnings a hostile peer can cause at will, by the thousand.
    SteadyClock::time_point warningWindowStart{};
    int warningsInWindow = 0;
    int warningsLeftOut = 0;
    void warnLimited(const std::string& text) {
        const auto now = SteadyClock::now();
        if (now - warningWindowStart >= std::chrono::duration<double>(options.warningWindow)) {
            if (warningsLeftOut > 0)
                warn(format("%d more warnings of refused or silent peers left out", warningsLeftOut));
            warningWindowStart = now;
            warningsInWindow = 0;
            warningsLeftOut = 0;
        }
        if (warningsInWindow < options.warningsPerWindow) {
            ++warningsInWindow;
            warn(text);
        } else {
            ++warningsLeftOut;
        }
    }

    SteadyClock::time_point helloDueBy(const Connection& connection) const {
        return connection.opened +
               std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(options.helloDeadline));
    }

    // I/O thread, mutex held: closes the connections whose hello is overdue;
    // the time until the next one is due, or -1 when none waits.
    int closeSilentLocked() {
        const auto now = SteadyClock::now();
        std::optional<SteadyClock::time_point> next;
        for (auto& [id, connection] : connections) {
            if (connection->greeted || connection->closing) continue;
            const auto due = helloDueBy(*connection);
            if (due <= now) {
                warnLimited(format("closed the connection of pid %d: no hello within %g s", connection->pid,
                                   options.helloDeadline));
                connection->closing = true;
            } else if (!next || due < *next) {
                next = due;
            }
        }
        if (!next) return -1;
        return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*next - now).count());
    }

    void wake() {
        std::uint64_t one = 1;
        [[maybe_unused]] auto written = write(eventFd, &one, sizeof one);
    }

    template <class F>
    void post(F block) {
        RunLoop::main().dispatchAsync([self = shared_from_this(), block = std::move(block)]() {
            if (self->alive) block(*self);
        });
    }

    // With the mutex held.
    bool sendLocked(Connection& connection, Data bytes, const std::string& replaceKey) {
        if (connection.closing) return false;
        if (connection.queue.empty()) {
            ssize_t n = ::send(connection.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n == static_cast<ssize_t>(bytes.size())) return true;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                connection.closing = true;
                wake();
                return false;
            }
            Outgoing rest{std::move(bytes), n > 0 ? static_cast<std::size_t>(n) : 0, replaceKey};
            connection.queuedBytes += rest.bytes.size() - rest.sent;
            connection.queue.push_back(std::move(rest));
            wake();
            return true;
        }
        bool replaced = false;
        if (!replaceKey.empty()) {
            for (auto& queued : connection.queue) {
                if (queued.sent != 0 || queued.replaceKey != replaceKey) continue;
                connection.queuedBytes = connection.queuedBytes - queued.bytes.size() + bytes.size();
                queued.bytes = std::move(bytes);
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            connection.queuedBytes += bytes.size();
            connection.queue.push_back({std::move(bytes), 0, replaceKey});
        }
        if (connection.queuedBytes > options.maxQueuedBytes) {
            warn(format("disconnected pid %d: it does not read (%zu bytes queued)", connection.pid,
                        connection.queuedBytes));
            connection.closing = true;
        }
        wake();
        return !connection.closing;
    }

    // I/O thread, mutex held.
    void flushLocked(Connection& connection) {
        while (!connection.queue.empty()) {
            Outgoing& front = connection.queue.front();
            ssize_t n = ::send(connection.fd, front.bytes.data() + front.sent, front.bytes.size() - front.sent,
                               MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0) {
                if (errno != EAGAIN && errno != EWOULDBLOCK) connection.closing = true;
                return;
            }
            front.sent += static_cast<std::size_t>(n);
            connection.queuedBytes -= static_cast<std::size_t>(n);
            if (front.sent < front.bytes.size()) return;
            connection.queue.pop_front();
        }
    }

    Dictionary hello() const {
        return Dictionary{{"type", "hello"}, {"protocol", Value(options.protocol)}, {"role", options.role}};
    }

    // I/O thread: a new, checked socket joins.
    void adopt(int fd, pid_t pid) {
        std::lock_guard lock(mutex);
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->pid = pid;
        sendLocked(*connection, *encodeFrame(hello()), {});
        connections.emplace(nextID++, std::move(connection));
    }

    void acceptAll() {
        for (;;) {
            int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) return;
            pid_t pid = 0;
            uid_t uid = 0;
            if (!sameUser(fd, &pid, &uid)) {
                warn(format("refused a peer of uid %u (pid %d)", static_cast<unsigned>(uid), pid));
                close(fd);
                continue;
            }
            if (!makeRoom(pid)) {
                close(fd);
                continue;
            }
            adopt(fd, pid);
        }
    }

    // I/O thread: whether a newcomer finds a place, the oldest connection
    // still without a hello giving up its own when all are taken.
    bool makeRoom(pid_t newcomer) {
        std::lock_guard lock(mutex);
        std::size_t count = 0;
        Connection* silent = nullptr;
        for (auto& [id, connection] : connections) {
            if (connection->closing) continue;
            ++count;
            if (!connection->greeted && (!silent || connection->opened < silent->opened)) silent = connection.get();
        }
        if (count < options.maxConnections) return true;
        if (!silent) {
            warnLimited(format("refused pid %d: already %zu connections", newcomer, count));
            return false;
        }
        warnLimited(format("closed the connection of pid %d, silent since it connected, to let pid %d in", silent->pid,
                           newcomer));
        silent->closing = true;
        return true;
    }

    void tryConnect() {
        std::string problem;
        bool quiet = false;
        Ref<Error> error;
        int dirFd = openRuntimeFolder(options.folder, &error);
        if (dirFd < 0) {
            problem = error->localizedDescription();
        } else {
            struct stat st {};
            if (fstatat(dirFd, options.socketName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                problem = "nothing listens";
                quiet = true;
            } else if (!S_ISSOCK(st.st_mode)) {
                problem = format("%s/%s is not a socket", options.folder, options.socketName);
            } else {
                int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::string path = pathInFolder(dirFd, options.socketName);
                std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
                pid_t pid = 0;
                uid_t uid = 0;
                if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                    problem = "nothing listens";
                    quiet = true;
                } else if (!sameUser(fd, &pid, &uid)) {
                    problem = format("refused a server of uid %u (pid %d)", static_cast<unsigned>(uid), pid);
                } else {
                    adopt(fd, pid);
                    fd = -1;
                }
                if (fd >= 0) close(fd);
            }
            close(dirFd);
        }
        if (!problem.empty() && problem != lastProblem && !quiet) warn(problem);
        lastProblem = problem;
    }

    void closeConnection(ConnectionID id, Connection& connection) {
        close(connection.fd);
        if (connection.greeted) {
            post([id](State& state) {
                if (state.handlers.disconnected) state.handlers.disconnected(id);
            });
        }
        if (!serving && wasConnected) {
            logLine(options.name + ": disconnected");
            wasConnected = false;
        }
    }

    // I/O thread. False closes the connection.
    bool refuse(Connection& connection, const std::string& reason) {
        warn(format("refused a frame from pid %d: %s", connection.pid, reason));
        if (++connection.refusals < options.maxRefusals) return true;
        warn(format("closed the connection of pid %d after %d refused frames", connection.pid, connection.refusals));
        return false;
    }

    bool handleFrame(ConnectionID id, Connection& connection, const std::uint8_t* body, std::size_t size) {
        std::string reason;
        auto frame = decodeFrameBody(body, size, &reason);
        if (!frame) return refuse(connection, reason);
        std::string type = frame->get("type").stringValue();
        if (!connection.greeted) {
            Value protocol = frame->get("protocol");
            if (type != "hello" || !isInteger(protocol) || protocol.int64Value() != options.protocol ||
                frame->get("role").stringValue() != options.peerRole) {
                warn(format("closed the connection of pid %d: no hello of protocol %lld from a %s", connection.pid,
                            static_cast<long long>(options.protocol), options.peerRole));
                return false;
            }
            connection.greeted = true;
            if (!serving) {
                logLine(options.name + ": connected");
                wasConnected = true;
            }
            post([id, pid = connection.pid](State& state) {
                if (state.handlers.connected) state.handlers.connected(id, pid);
            });
            return true;
        }
        if (type == "hello") return refuse(connection, "a second hello");
        if (handlers.check) {
            reason = handlers.check(*frame);
            if (!reason.empty()) return refuse(connection, reason);
        }
        ++*connection.unhandled;
        post([id, frame = std::move(*frame), unhandled = connection.unhandled](State& state) {
            if (state.handlers.received) state.handlers.received(id, frame);
            // The connection was held back: it may be read again.
            if (unhandled->fetch_sub(1) == state.options.maxUnhandledFrames) state.wake();
        });
        return true;
    }

    bool heldBack(const Connection& connection) const {
        return connection.unhandled->load() >= options.maxUnhandledFrames;
    }

    // I/O thread: hands over the whole frames held, while the main loop is
    // not too far behind; the rest stay for later. False closes the connection.
    bool takeFrames(ConnectionID id, Connection& connection) {
        std::size_t offset = 0;
        bool keep = true;
        while (keep && !heldBack(connection) && connection.in.size() - offset >= kFrameHeaderSize) {
            const std::uint8_t* header = connection.in.data() + offset;
            auto length = frameBodyLength(header);
            if (!length) {
                std::uint32_t announced = (std::uint32_t(header[0]) << 24) | (std::uint32_t(header[1]) << 16) |
                                          (std::uint32_t(header[2]) << 8) | header[3];
                warn(format("closed the connection of pid %d: a frame length of %u bytes", connection.pid, announced));
                return false;
            }
            if (connection.in.size() - offset < kFrameHeaderSize + *length) break;
            keep = handleFrame(id, connection, header + kFrameHeaderSize, *length);
            offset += kFrameHeaderSize + *length;
        }
        connection.in.erase(connection.in.begin(), connection.in.begin() + static_cast<std::ptrdiff_t>(offset));
        return keep;
    }

    // I/O thread. False closes the connection.
    bool readFrom(ConnectionID id, Connection& connection) {
        std::uint8_t chunk[kReadChunk];
        // Frames are taken out after every chunk, so what is held stays below
        // one frame plus one chunk; nothing is read while the connection is
        // held back.
        for (int rounds = 0; rounds < 16 && !heldBack(connection); ++rounds) {
            ssize_t n = recv(connection.fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n == 0) return false;
            if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
            connection.in.insert(connection.in.end(), chunk, chunk + n);
            if (!takeFrames(id, connection)) return false;
        }
        return true;
    }

    void run() {
        std::vector<pollfd> fds;
        std::vector<ConnectionID> ids;
        while (!stopping.load()) {
            int helloDue;
            {
                std::lock_guard lock(mutex);
                helloDue = closeSilentLocked();
            }
            closeFinished();
            fds.clear();
            ids.clear();
            fds.push_back({eventFd, POLLIN, 0});
            if (listenFd >= 0) fds.push_back({listenFd, POLLIN, 0});
            bool connected;
            std::vector<std::pair<ConnectionID, Connection*>> resumed;
            {
                std::lock_guard lock(mutex);
                connected = !connections.empty();
                for (auto& [id, connection] : connections) {
                    // A held-back connection is left out of the wait (a hang-up
                    // would wake it without end) unless it has bytes to send.
                    const bool held = heldBack(*connection);
                    if (!held && !connection->in.empty()) resumed.emplace_back(id, connection.get());
                    short events = held ? 0 : POLLIN;
                    if (!connection->queue.empty()) events |= POLLOUT;
                    if (events == 0) continue;
                    fds.push_back({connection->fd, events, 0});
                    ids.push_back(id);
                }
            }
            // Frames kept while the connection was held back go first.
            for (auto& [id, connection] : resumed)
                if (!takeFrames(id, *connection)) {
                    std::lock_guard lock(mutex);
                    connection->closing = true;
                }
            int timeout = -1;
            if (!serving && !connected) {
                auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextAttempt - SteadyClock::now());
                timeout = static_cast<int>(std::max<std::int64_t>(0, wait.count()));
            }
            if (helloDue >= 0 && (timeout < 0 || helloDue < timeout)) timeout = helloDue;
            if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
            if (fds[0].revents & POLLIN) {
                std::uint64_t count;
                [[maybe_unused]] auto drained = read(eventFd, &count, sizeof count);
            }
            if (listenFd >= 0 && (fds[1].revents & POLLIN)) acceptAll();
            std::size_t first = listenFd >= 0 ? 2 : 1;
            for (std::size_t i = 0; i < ids.size(); ++i) {
                short revents = fds[first + i].revents;
                Connection* connection;
                {
                    std::lock_guard lock(mutex);
                    auto found = connections.find(ids[i]);
                    if (found == connections.end()) continue;
                    connection = found->second.get();
                }
                bool keep = true;
                if (revents & (POLLIN | POLLHUP | POLLERR)) keep = readFrom(ids[i], *connection);
                std::lock_guard lock(mutex);
                if (!keep) connection->closing = true;
                if (!connection->closing && (revents & POLLOUT)) flushLocked(*connection);
            }
            closeFinished();
            if (!serving && !connected && SteadyClock::now() >= nextAttempt) {
                nextAttempt = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                                       std::chrono::duration<double>(options.retryInterval));
                tryConnect();
            }
        }
        std::lock_guard lock(mutex);
        for (auto& [id, connection] : connections) close(connection->fd);
        connections.clear();
    }

    void closeFinished() {
        std::lock_guard lock(mutex);
        for (auto it = connections.begin(); it != connections.end();) {
            if (it->second->closing) {
                closeConnection(it->first, *it->second);
                it = connections.erase(it);
            } else {
                ++it;
            }
        }
    }

    void start() {
        sigset_t all, previous;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &previous);
        thread = std::thread([this] { run(); });
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
};

LocalLink::LocalLink(std::shared_ptr<State> state) : state_(std::move(state)) {}

LocalLink::~LocalLink() {
    state_->alive = false;
    state_->stopping = true;
    state_->wake();
    state_->thread.join();
    if (state_->serving) unlinkat(state_->folderFd, state_->options.socketName.c_str(), 0);
    state_->closeDescriptors();
}

std::unique_ptr<LocalLink> LocalLink::serve(LinkOptions options, LinkHandlers handlers, Ref<Error>* error) {
    auto state = std::make_shared<State>();
    state->options = std::move(options);
    state->handlers = std::move(handlers);
    state->serving = true;
    const LinkOptions& o = state->options;
    auto off = [&](LinkErrorCode code, const std::string& reason) -> std::unique_ptr<LocalLink> {
        state->warn("off: " + reason);
        setError(error, Error::make(kLinkErrorDomain, code, reason));
        return nullptr;
    };
    Ref<Error> folderError;
    state->folderFd = openRuntimeFolder(o.folder, &folderError);
    if (state->folderFd < 0) return off(FolderUnsafe, folderError->localizedDescription());
    state->lockFd = openat(state->folderFd, o.lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (state->lockFd < 0) return off(SocketUnsafe, format("cannot open %s: %s", o.lockName, std::strerror(errno)));
    if (flock(state->lockFd, LOCK_EX | LOCK_NB) != 0) {
        logLine(format("Warning: another %s serves the %s", o.serverName, o.name));
        setError(error, Error::make(kLinkErrorDomain, LinkBusy, "another server holds the lock"));
        return nullptr;
    }
    // What a killed server left behind is removed, but only if it is a socket.
    struct stat st {};
    if (fstatat(state->folderFd, o.socketName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISSOCK(st.st_mode))
            return off(SocketUnsafe, format("%s/%s is not a socket; left in place", o.folder, o.socketName));
        unlinkat(state->folderFd, o.socketName.c_str(), 0);
    }
    state->listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = pathInFolder(state->folderFd, o.socketName);
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (state->listenFd < 0 || bind(state->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        fchmodat(state->folderFd, o.socketName.c_str(), 0600, 0) != 0 || listen(state->listenFd, 16) != 0)
        return off(SystemCallFailed, format("cannot listen on %s: %s", o.socketName, std::strerror(errno)));
    state->eventFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state->eventFd < 0) return off(SystemCallFailed, format("no eventfd: %s", std::strerror(errno)));
    state->start();
    return std::unique_ptr<LocalLink>(new LocalLink(std::move(state)));
}

std::unique_ptr<LocalLink> LocalLink::connect(LinkOptions options, LinkHandlers handlers) {
    auto state = std::make_shared<State>();
    state->options = std::move(options);
    state->handlers = std::move(handlers);
    state->eventFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state->eventFd < 0) {
        state->warn(format("off: no eventfd: %s", std::strerror(errno)));
        return nullptr;
    }
    state->start();
    return std::unique_ptr<LocalLink>(new LocalLink(std::move(state)));
}

bool LocalLink::send(ConnectionID connection, const Dictionary& frame, const std::string& replaceKey) {
    auto bytes = encodeFrame(frame);
    if (!bytes) {
        state_->warn("a frame too large or not writable was not sent");
        return false;
    }
    std::lock_guard lock(state_->mutex);
    auto found = state_->connections.find(connection);
    if (found == state_->connections.end() || !found->second->greeted) return false;
    return state_->sendLocked(*found->second, std::move(*bytes), replaceKey);
}

void LocalLink::sendToAll(const Dictionary& frame, const std::string& replaceKey) {
    auto bytes = encodeFrame(frame);
    if (!bytes) {
        state_->warn("a frame too large or not writable was not sent");
        return;
    }
    std::lock_guard lock(state_->mutex);
    for (auto& [id, connection] : state_->connections)
        if (connection->greeted) state_->sendLocked(*connection, *bytes, replaceKey);
}

}  // namespace mixlo::ipc
