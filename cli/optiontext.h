#pragma once

#include "optiontable.h"

#include "errors/checked.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace cli {

// An option as a file gives it.
struct GivenOption {
    const Option* option = nullptr;
    QString value;   // empty for a flag
    QString written; // as the file has it: "--steps 5", "--steps=5"
};

// The options that `text` holds, read strictly, as every file of options
// is: words split at single spaces, each an option that `allows` lets the
// file give, as --name value or --name=value, a flag without a value, none
// twice. Anything else refuses the whole text, saying the word that is
// wrong, behind `source`, the file's name in a refusal ("the recipe of
// a.png").
orbitplot::Checked<QString, QList<GivenOption>> readOptions(QStringView text, const QString& source,
                                                            bool (*allows)(const Option&));

} // namespace cli
