#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace imagefile {

// The text a picture keeps under a key, exactly as it was written, no space
// changed (Qt's own reading folds them): in a PNG, its tEXt, zTXt or iTXt
// chunk before the image data; in a JPEG, its comment "key: text".
struct KeptText {
    enum class Found { Text, None, Twice, Damaged };
    Found found = Found::None;
    QString text;
};

// Reads from where `file` is, and stops at the picture's image data.
KeptText keptText(QIODevice& file, const QByteArray& key);

} // namespace imagefile
