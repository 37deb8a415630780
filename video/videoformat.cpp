#include "videoformat.h"

#include <QFileInfo>

namespace video {

orbitplot::Checked<QString, Codec> codecFor(const QString& path, bool lossless)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (lossless) {
        if (suffix == QLatin1String("mkv"))
            return Codec::Ffv1;
        return orbitplot::refused(
            QStringLiteral("--lossless writes FFV1 in Matroska: name the video .mkv, not .%1").arg(suffix));
    }
    if (suffix == QLatin1String("mp4") || suffix == QLatin1String("mkv"))
        return Codec::H264;
    if (suffix == QLatin1String("webm"))
        return Codec::Vp9;
    return orbitplot::refused(QStringLiteral("a video is named .mp4, .webm or .mkv, not .%1").arg(suffix));
}

std::optional<QualityScale> qualityScale(Codec which)
{
    switch (which) {
    case Codec::H264:
        return QualityScale{0, 51, 18};
    case Codec::Vp9:
        return QualityScale{0, 63, 31};
    case Codec::Ffv1:
        break;
    }
    return std::nullopt;
}

orbitplot::Checked<QString> qualityTaken(Codec which, qint64 level, const QString& given)
{
    const std::optional<QualityScale> scale = qualityScale(which);
    if (!scale)
        return orbitplot::refused(
            QStringLiteral("--quality goes with a lossy video: --lossless keeps every frame exactly"));
    if (level < scale->best || level > scale->worst)
        return orbitplot::refused(QStringLiteral("--quality takes for %1 a whole number from %2, the best, to %3, "
                                                 "not '%4'")
                                      .arg(which == Codec::H264 ? QStringLiteral("H.264") : QStringLiteral("VP9"))
                                      .arg(scale->best)
                                      .arg(scale->worst)
                                      .arg(given));
    return {};
}

orbitplot::Checked<QString> encodable(Codec which, QSize size)
{
    if (which != Codec::Ffv1 && (size.width() % 2 || size.height() % 2))
        return orbitplot::refused(
            QStringLiteral("%1 takes frames of an even width and height, and these are %2 x %3; give --size")
                .arg(which == Codec::H264 ? QStringLiteral("H.264") : QStringLiteral("VP9"))
                .arg(size.width())
                .arg(size.height()));
    return {};
}

} // namespace video
