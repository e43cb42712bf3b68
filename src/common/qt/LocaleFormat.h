#pragma once
// The separators of a Qt locale for what the user sees on screen: its decimal point, and
// the separators its short time and date formats use (':' and '/' when a format has none).
#include "FormatSettings.h"

class QLocale;

TFormatSettings UserFormatFromLocale(const QLocale& locale);
