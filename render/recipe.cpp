#include "recipe.h"

#include "stereo.h"

#include "orbit/mapparameters.h"

#include <charconv>

namespace render {

namespace {

// The shortest decimal that reads back as the same double, whatever the
// locale.
QString exactly(double value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, written.ptr - text);
}

// The option as the recipe writes it: --steps.
QString dashed(QLatin1String name)
{
    return QStringLiteral("--") + name;
}

} // namespace

QStringList optionsOf(const RenderRequest& request)
{
    namespace option = optionNames;
    static constexpr const char* shadings[] = {"log", "linear", "sqrt", "eqhist"};
    QStringList options{dashed(option::steps),
                        QString::number(request.steps),
                        dashed(option::skip),
                        QString::number(request.skip),
                        dashed(option::view),
                        exactly(request.theta) + QLatin1Char(',') + exactly(request.phi) + QLatin1Char(',') +
                            exactly(request.rho)};
    if (request.fit)
        options << dashed(option::fit);
    else
        options << dashed(option::scale) << exactly(request.scale);
    if (!request.size.isEmpty())
        options << dashed(option::size)
                << QStringLiteral("%1x%2").arg(request.size.width()).arg(request.size.height());
    if (!request.pan.isNull())
        options << dashed(option::pan) << QStringLiteral("%1,%2").arg(request.pan.x()).arg(request.pan.y());
    if (request.plain)
        options << dashed(option::plain);
    if (request.background != QColor(Qt::black))
        options << dashed(option::background)
                << (request.background.alpha() < 255 ? QStringLiteral("transparent") : request.background.name());
    if (request.density) {
        const std::string_view map = request.style.colours->name;
        options << dashed(option::density) << dashed(option::colours)
                << QString::fromLatin1(map.data(), qsizetype(map.size()));
        if (request.style.by == shading::Colouring::Visits)
            options << dashed(option::shade) << QString::fromLatin1(shadings[int(request.style.shade)]);
        else
            options << dashed(option::colourBy)
                    << QString::fromLatin1(request.style.by == shading::Colouring::Depth ? "depth" : "time");
        options << dashed(option::gamma) << exactly(request.style.gamma);
        if (request.depth != 8)
            options << dashed(option::depth) << QString::number(request.depth);
    }
    if (isStereo(request)) {
        const std::string_view layout = stereoName(request.stereo.layout);
        options << dashed(option::stereo) << QString::fromLatin1(layout.data(), qsizetype(layout.size()))
                << dashed(option::eyeAngle) << exactly(request.stereo.eyeAngle);
    }
    QStringList parameters;
    for (std::size_t i = 0; i < orbit::parameterNames.size(); ++i)
        if (orbit::differsFromDefault(request.map, i))
            parameters << QString::fromLatin1(orbit::parameterNames[i].data(),
                                              qsizetype(orbit::parameterNames[i].size())) +
                              QLatin1Char('=') + exactly(orbit::parameterAt(request.map, i));
    if (!parameters.isEmpty())
        options << dashed(option::set) << parameters.join(QLatin1Char(','));
    return options;
}

QString software()
{
    return QStringLiteral("orbitplot " ORBITPLOT_VERSION);
}

QString recipeOf(const RenderRequest& request)
{
    return QStringLiteral("v%1 ").arg(recipeVersion) + optionsOf(request).join(QLatin1Char(' '));
}

} // namespace render
