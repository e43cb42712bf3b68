#pragma once
// The seven style names as Qt looks: "Windows" is the platform's own style, the others
// Fusion with a light, dark or tinted palette. Every palette keeps text readable, and hint
// labels (drawn in the placeholder colour) stay legible on each.
#include <QString>

// Applies the style to the whole application. The name must be one of the seven.
void ApplyStatsStyle(const QString& name);
