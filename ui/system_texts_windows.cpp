/*
 * Windows wording of the logon-start texts and of the folder-access box, which also offers running
 * as Administrator as a remedy.
 */
#include "ui/system_texts.h"

namespace quorvane::texts {

const char* const StartAtLogonCaption = "Start with Windows";
const char* const StartAtLogonHint = "Start Quorvane with Windows (minimized).";

std::string FolderAccessDeniedText(const std::string& folder)
{
    return "Please run the application as Administrator or ask your Administrator to give you read/write permisions "
           "on \"" +
           folder + "\" folder.";
}

} // namespace quorvane::texts
