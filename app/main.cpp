// The program's entry: the command line read and handed to the one job it
// asks for.

#include "animationjob.h"
#include "cli/arguments.h"
#include "cli/commandline.h"
#include "failure.h"
#include "numbersjob.h"
#include "printout.h"
#include "qtmessages.h"
#include "cli/recipe.h"
#include "renderjob.h"
#include "standarddescriptors.h"
#include "toolkitenvironment.h"
#include "windowjob.h"

#include <QString>
#include <QStringList>

int main(int argc, char* argv[])
{
    const app::closedatstart closed = app::openstandarddescriptors();
    app::installQuietMessages();
    QString recipefailure;
    const QStringList arguments = cli::withrecipe(cli::argumentsof(argc, argv), recipefailure);
    if (!recipefailure.isEmpty())
        return app::fail(recipefailure, app::usagefailure);
    const cli::commandline line = cli::commandline::parse(arguments);
    switch (line.what) {
    case cli::commandline::action::refuse:
        return app::fail(line.text + QStringLiteral(" (orbitplot --help tells the options)"), app::usagefailure);
    case cli::commandline::action::help:
    case cli::commandline::action::version:
    case cli::commandline::action::printmap:
        return app::print(line.text, closed);
    case cli::commandline::action::render:
        app::clearToolkitEnvironment();
        if (line.animation)
            return app::runAnimationJob(argc, argv, line, closed);
        return app::runRenderJob(argc, argv, line, closed);
    case cli::commandline::action::analyse:
        app::clearToolkitEnvironment();
        return app::runNumbersJob(line, closed);
    case cli::commandline::action::explore:
        return app::runWindowJob(argc, argv, &line);
    case cli::commandline::action::window:
        break;
    }
    return app::runWindowJob(argc, argv, nullptr, line.picture.map);
}
