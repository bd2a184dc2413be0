#pragma once

#include <string>

// Texts that name a part of the operating system, so each system has its
// own, chosen by file.
namespace quorvane::texts {

extern const char* const StartAtLogonCaption;
extern const char* const StartAtLogonHint;

// The box's text when the schedule file's folder may not be read and
// written; `folder` ends with the system's separator.
std::string FolderAccessDeniedText(const std::string& folder);

} // namespace quorvane::texts
