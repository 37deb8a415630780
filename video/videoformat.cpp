#include "videoformat.h"

#include <QFileInfo>

namespace video {

std::optional<codec> codecfor(const QString& path, bool lossless, QString& why)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (lossless) {
        if (suffix == QLatin1String("mkv"))
            return codec::ffv1;
        why = QStringLiteral("--lossless writes FFV1 in Matroska: name the video .mkv, not .%1").arg(suffix);
        return std::nullopt;
    }
    if (suffix == QLatin1String("mp4") || suffix == QLatin1String("mkv"))
        return codec::h264;
    if (suffix == QLatin1String("webm"))
        return codec::vp9;
    why = QStringLiteral("a video is named .mp4, .webm or .mkv, not .%1").arg(suffix);
    return std::nullopt;
}

QString cannotencode(codec which, QSize size)
{
    if (which != codec::ffv1 && (size.width() % 2 || size.height() % 2))
        return QStringLiteral("%1 takes frames of an even width and height, and these are %2 x %3; give --size")
            .arg(which == codec::h264 ? QStringLiteral("H.264") : QStringLiteral("VP9"))
            .arg(size.width())
            .arg(size.height());
    return {};
}

} // namespace video
