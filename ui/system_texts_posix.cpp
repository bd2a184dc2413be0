#include "ui/system_texts.h"

namespace quorvane::texts {

// The autostart entry starts the program when the user logs on to the desktop.
const char* const StartAtLogonCaption = "Start at logon";
const char* const StartAtLogonHint = "Start Quorvane at logon (minimized).";

// Running a desktop program as root is no remedy here: the folder's rights
// are the user's or the administrator's to change.
std::string FolderAccessDeniedText(const std::string& folder)
{
    return "Please ask your administrator to give you read/write permisions on \"" + folder + "\" folder.";
}

} // namespace quorvane::texts
