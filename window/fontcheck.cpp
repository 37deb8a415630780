/*
 * Checks decoded text against a font's metrics, stopping at the first miss.
 */
#include "fontcheck.h"

#include <QFontMetrics>
#include <QString>

namespace window {

bool fontCanShow(const QFont& font, std::string_view text)
{
    const QFontMetrics metrics(font);
    for (const QChar c : QString::fromUtf8(text.data(), qsizetype(text.size())))
        if (!metrics.inFont(c))
            return false;
    // Empty text also ends here.
    return true;
}

} // namespace window
