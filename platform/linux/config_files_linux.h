#pragma once

#include <optional>
#include <string>

// Files of the user's configuration folder, shared by the settings store
// and the autostart entry.
namespace quorvane::linux_backend {

// $HOME when it is an absolute path, else the user's home folder from the
// password database; empty when none is known.
std::string HomeFolder();

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; none when
// no home folder is known.
std::optional<std::string> ConfigHome();

// How far a write waits for the disk.
enum class Durability {
    // The content is on the disk when the call returns.
    Synced,
    // The disk follows when the system gets to it: for content whose loss
    // in a crash costs nothing, such as a file first created empty.
    Unsynced,
};

// Replaces the file's content whole: a temporary file beside it is written,
// synced (unless Unsynced) and renamed over it, so that readers and, when
// synced, a crash see the old or the new content, never a mixture. False
// when any step fails; the file is then as it was.
bool WriteFileAtomically(const std::string& path, const std::string& content, unsigned mode,
                         Durability durability = Durability::Synced);

} // namespace quorvane::linux_backend
