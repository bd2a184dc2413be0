/*
 * Turns the error name and message of a failed D-Bus call into a short reason for the user.
 * RefusalReason checks for an inhibition first, then a fixed set of known error names, and
 * otherwise quotes the service's own words through OwnWords, cut to kQuotedMessageLength.
 */
#include "platform/linux/logind_refusal.h"

namespace quorvane::linux_backend {
namespace {

// Longest part of a service's own message quoted to the user.
constexpr qsizetype kQuotedMessageLength = 120;

// Exact, case-sensitive comparison with the full error name.
bool Is(const QString& errorName, const char* name) { return errorName == QLatin1String(name); }

} // namespace

bool ServiceAbsent(const QString& errorName)
{
    return Is(errorName, "org.freedesktop.DBus.Error.ServiceUnknown") ||
           Is(errorName, "org.freedesktop.DBus.Error.NameHasNoOwner") ||
           Is(errorName, "org.freedesktop.DBus.Error.Disconnected") ||
           Is(errorName, "org.freedesktop.DBus.Error.NoServer") ||
           Is(errorName, "org.freedesktop.DBus.Error.FileNotFound");
}

// A service's own message, kept short; its error name where it gave none.
QString OwnWords(const QString& errorName, const QString& errorMessage)
{
    // simplified() trims and collapses whitespace, so a message spread over several lines becomes
    // one line.
    QString words = errorMessage.simplified();
    if (words.isEmpty())
        words = errorName;
    // A 200-character message becomes its first 120 characters followed by "...".
    if (words.size() > kQuotedMessageLength)
        words = words.left(kQuotedMessageLength) + QStringLiteral("...");
    return words;
}

std::string RefusalReason(const QString& errorName, const QString& errorMessage)
{
    // logind names the program that holds the lock ("Operation inhibited by
    // "backup" (PID 812 ...)"), under an error of its own or as a plain
    // access denial.
    const bool inhibited = (errorName.startsWith(QLatin1String("org.freedesktop.login1.")) &&
                            errorName.contains(QLatin1String("Inhibit"), Qt::CaseInsensitive)) ||
                           errorMessage.contains(QLatin1String("inhibited"), Qt::CaseInsensitive);
    // Checked before the access-denied names, so an inhibition reported as an access denial still
    // gets this reason.
    if (inhibited) {
        // Without a message there is no holder to name.
        if (errorMessage.simplified().isEmpty())
            return "another program is blocking it";
        return "another program is blocking it (" + OwnWords(errorName, errorMessage).toStdString() + ")";
    }
    if (Is(errorName, "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"))
        return "the system asks for an administrator's permission";
    if (Is(errorName, "org.freedesktop.DBus.Error.AccessDenied") ||
        Is(errorName, "org.freedesktop.PolicyKit1.Error.NotAuthorized"))
        return "the system refused it (access denied)";
    if (Is(errorName, "org.freedesktop.PolicyKit1.Error.Cancelled"))
        return "the administrator's permission was not given";
    if (ServiceAbsent(errorName))
        return "the system's power service (logind) is not available";
    // These say only that no answer came in time, not that the operation will not happen.
    if (Is(errorName, "org.freedesktop.DBus.Error.NoReply") || Is(errorName, "org.freedesktop.DBus.Error.Timeout") ||
        Is(errorName, "org.freedesktop.DBus.Error.TimedOut"))
        return "the system did not answer in time; it may still happen";
    if (Is(errorName, "org.freedesktop.login1.OperationInProgress"))
        return "another shutdown or sleep is already under way";
    if (Is(errorName, "org.freedesktop.login1.SleepVerbNotSupported") ||
        Is(errorName, "org.freedesktop.DBus.Error.NotSupported"))
        return "this computer does not support it";
    if (Is(errorName, "org.freedesktop.login1.NoSuchSession") ||
        Is(errorName, "org.freedesktop.login1.NoSessionForPID"))
        return "this program does not belong to a login session";
    // Anything else: logind's own words.
    return "the system refused it (" + OwnWords(errorName, errorMessage).toStdString() + ")";
}

} // namespace quorvane::linux_backend
