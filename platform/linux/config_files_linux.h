#pragma once

#include <optional>
#include <string>

// Files of the user's configuration folder, shared by the settings store
// and the autostart entry.
namespace quorvane::linux_backend {

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; none when
// no home folder is known.
std::optional<std::string> ConfigHome();

// Replaces the file's content whole: a temporary file beside it is written,
// synced and renamed over it, so that a crash leaves the old or the new
// content, never a mixture. False when any step fails; the file is then as
// it was.
bool WriteFileAtomically(const std::string& path, const std::string& content, unsigned mode);

} // namespace quorvane::linux_backend
