/*
 * Checks whether the schedule file's folder may be read and written, mapping an empty folder name
 * to the root separator, and words a refusal with the folder name plus a trailing separator.
 */
#include "ui/data_folder_access.h"

#include <QDir>
#include <QString>

#include "platform/contract/folder_access.h"
#include "ui/system_texts.h"

namespace quorvane {
namespace {

std::string Separator() { return QDir::toNativeSeparators(QStringLiteral("/")).toStdString(); }

} // namespace

std::string ScheduleFolderName(const std::string& dataFolder) { return dataFolder.empty() ? Separator() : dataFolder; }

std::optional<std::string> FolderAccessRefusal(FolderAccess& access, const std::string& dataFolder)
{
    if (access.CanAccessFolder(ScheduleFolderName(dataFolder), kGenericRead | kGenericWrite))
        return std::nullopt;
    return texts::FolderAccessDeniedText(dataFolder + Separator());
}

} // namespace quorvane
