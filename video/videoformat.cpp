#include "videoformat.h"

#include <QFileInfo>

namespace video {

std::optional<Codec> codecFor(const QString& path, bool lossless, QString& why)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (lossless) {
        if (suffix == QLatin1String("mkv"))
            return Codec::Ffv1;
        why = QStringLiteral("--lossless writes FFV1 in Matroska: name the video .mkv, not .%1").arg(suffix);
        return std::nullopt;
    }
    if (suffix == QLatin1String("mp4") || suffix == QLatin1String("mkv"))
        return Codec::H264;
    if (suffix == QLatin1String("webm"))
        return Codec::Vp9;
    why = QStringLiteral("a video is named .mp4, .webm or .mkv, not .%1").arg(suffix);
    return std::nullopt;
}

QString cannotEncode(Codec which, QSize size)
{
    if (which != Codec::Ffv1 && (size.width() % 2 || size.height() % 2))
        return QStringLiteral("%1 takes frames of an even width and height, and these are %2 x %3; give --size")
            .arg(which == Codec::H264 ? QStringLiteral("H.264") : QStringLiteral("VP9"))
            .arg(size.width())
            .arg(size.height());
    return {};
}

} // namespace video
