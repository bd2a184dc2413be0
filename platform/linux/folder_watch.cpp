#include "platform/linux/folder_watch.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <cstddef>
#include <sys/inotify.h>
#include <unistd.h>

namespace quorvane::linux_backend {
namespace {

// Every way a file's content or presence changes: written in place,
// replaced by a rename, created, removed, or made (un)readable.
constexpr std::uint32_t kEntryChanges =
    IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB;
constexpr std::uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

} // namespace

FolderWatch::FolderWatch(Handler handler) : handler_(std::move(handler))
{
    // The notifier needs the event loop of the thread that reads.
    if (!QCoreApplication::instance())
        return;
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Drain(); });
}

FolderWatch::~FolderWatch()
{
    notifier_.reset();
    if (fd_ >= 0)
        close(fd_);
}

int FolderWatch::Add(const std::filesystem::path& folder)
{
    if (fd_ < 0)
        return -1;
    return inotify_add_watch(fd_, folder.c_str(), kEntryChanges | kFolderGone | IN_ONLYDIR);
}

void FolderWatch::Remove(int watch)
{
    if (fd_ >= 0 && watch >= 0)
        inotify_rm_watch(fd_, watch);
}

void FolderWatch::Drain()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            return;
        }
        for (std::size_t at = 0; at + sizeof(inotify_event) <= static_cast<std::size_t>(got);) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += sizeof(inotify_event) + event->len;
            // Events without a name are the folder's own: removed, moved,
            // or changed in its rights, any of which changes every entry.
            if (event->mask & IN_Q_OVERFLOW)
                handler_(-1, {});
            else
                handler_(event->wd, event->len > 0 ? std::string(event->name) : std::string());
        }
    }
}

} // namespace quorvane::linux_backend
