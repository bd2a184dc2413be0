#pragma once

#include <QString>
#include <string>

namespace quorvane::linux_backend {

// Why a power or session call did not happen, in the user's words, from the
// error that came back instead of a reply.
std::string RefusalReason(const QString& errorName, const QString& errorMessage);

// True when the error says that logind is not there to ask at all (no bus,
// no service), as opposed to an answer, a refusal or a delay.
bool ServiceAbsent(const QString& errorName);

} // namespace quorvane::linux_backend
