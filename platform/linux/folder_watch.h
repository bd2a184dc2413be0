#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace quorvane::linux_backend {

// Tells through the event loop when entries of watched folders are created,
// written, renamed, removed or changed in their rights, so that a reader
// keeping a copy of a file asks the file system again only then.
class FolderWatch {
public:
    // `name` is the entry that changed. An empty name says that anything in
    // the folder may have changed: the folder itself changed (its rights),
    // or was moved or removed, after which its watch may have ended (`Add`
    // it again); or events were lost, told with watch -1 for every folder.
    using Handler = std::function<void(int watch, const std::string& name)>;

    explicit FolderWatch(Handler handler);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // False when nothing can be watched: the system refused, or there is no
    // event loop to tell through.
    bool Usable() const { return fd_ >= 0; }
    // The folder's watch (the same for the same folder), or -1 when it cannot
    // be watched.
    int Add(const std::filesystem::path& folder);
    void Remove(int watch);

private:
    void Drain();

    int fd_ = -1;
    Handler handler_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace quorvane::linux_backend
