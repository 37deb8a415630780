// The program's entry: the command line read and handed to the one job it
// asks for.

#include "animationjob.h"
#include "cli/arguments.h"
#include "cli/commandline.h"
#include "failure.h"
#include "numbersjob.h"
#include "printout.h"
#include "cli/recipe.h"
#include "renderjob.h"
#include "scanjob.h"
#include "standarddescriptors.h"
#include "toolkitenvironment.h"
#include "windowmodule.h"

#include <string>
#include <vector>

// Whichever path is taken, the value returned here is the program's exit status; a refused command
// line gives 2 (usageFailure), with one line on stderr.
int main(int argc, char* argv[])
{
    // Comes before anything here can open a file: a new file takes the lowest free descriptor, so
    // with 2 closed it could receive what fail() writes to stderr.
    const app::ClosedAtStart closed = app::openStandardDescriptors();
    const orbitplot::Checked<std::string, std::vector<std::string>> arguments =
        cli::withRecipe(cli::argumentsOf(argc, argv));
    if (!arguments)
        return app::fail(arguments.why(), app::usageFailure);
    // The recipe step runs first, so parse() sees its result, not the raw argv.
    const orbitplot::Checked<std::string, cli::CommandLine> parsed = cli::CommandLine::parse(*arguments);
    if (!parsed)
        return app::fail(parsed.why() + " (orbitplot --help tells the options)", app::usageFailure);
    const cli::CommandLine& line = *parsed;
    switch (line.what) {
    case cli::CommandLine::Action::Help:
    case cli::CommandLine::Action::Version:
    case cli::CommandLine::Action::PrintMap:
        return app::print(line.text, closed);
    case cli::CommandLine::Action::Render:
        // Done before the job starts; the window's paths below skip it.
        app::clearToolkitEnvironment();
        if (line.animation)
            return app::runAnimationJob(line, closed);
        return app::runRenderJob(line, closed);
    case cli::CommandLine::Action::Analyse:
        app::clearToolkitEnvironment();
        return app::runNumbersJob(line, closed);
    case cli::CommandLine::Action::Scan:
        app::clearToolkitEnvironment();
        return app::runScanJob(line, closed);
    case cli::CommandLine::Action::Explore:
        // The pointer leads into `parsed`, which lives until main returns.
        return app::runWindowModule(argc, argv, &line);
    case cli::CommandLine::Action::Window:
        // Goes on to the last return, which passes no command line, only the map.
        break;
    }
    return app::runWindowModule(argc, argv, nullptr, line.picture.map);
}
