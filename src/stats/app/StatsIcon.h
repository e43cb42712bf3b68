#pragma once
// The statistics program's own icon (window and notification area), drawn at run time so
// no image file has to be found next to the program.
#include <QIcon>

QIcon StatsIcon();
