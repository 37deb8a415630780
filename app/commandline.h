#pragma once

#include "renderorbit.h"

#include <QString>
#include <QStringList>

// What the command line asks for. Everything in it is checked here, before
// any work: a refusal names the option and what it accepts.
struct commandline {
    enum class action { window, help, version, render, refuse };

    action what = action::window;
    renderrequest render;
    QString text; // the help, the version, or why the line is refused

    // The format is checked separately, once Qt's image writers are there.
    static commandline parse(const QStringList& arguments);
};

// Checks and settles the format of `request`, which holds what --format
// said, if anything: that, else the file's suffix. Empty, or why it is
// refused.
QString settleformat(renderrequest& request);
