#pragma once
// Whether a window can be shown. Platform (Linux): X11 and Wayland sessions name their
// display in the environment; without one (and without a chosen Qt platform such as
// offscreen) Qt would abort with a message that does not say what to do.
bool HasDisplay();
