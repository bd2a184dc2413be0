#pragma once

// Texts that name a part of the operating system, so each system has its
// own, chosen by file.
namespace quorvane::texts {

extern const char* const StartAtLogonCaption;
extern const char* const StartAtLogonHint;

} // namespace quorvane::texts
