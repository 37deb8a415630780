#pragma once

#include <QByteArray>

namespace imagewriters {

// The cursor of the icon file `icon` (as Qt's writer makes it): the same
// pictures, the header's type 2 for a cursor, and each picture's hotspot
// at its top left corner, 0,0, where an icon keeps its planes and bits.
QByteArray cursorFromIcon(QByteArray icon);

} // namespace imagewriters
