#pragma once

#include <QIcon>

namespace quorvane {

// An icon of our own picture `name` (a file name under resources/icons
// without ".svg"), drawn from the pixels made at build time: a size that
// was not drawn is scaled from the nearest larger one, and only the sizes
// asked for are ever made into pixmaps. A null icon for an unknown name.
QIcon PictureIcon(const char* name);

} // namespace quorvane
