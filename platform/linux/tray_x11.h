#pragma once

namespace quorvane::linux_backend {

// An XEmbed tray on an X11 session: the owner of _NET_SYSTEM_TRAY_S<screen>.
bool XEmbedTrayPresent();

} // namespace quorvane::linux_backend
