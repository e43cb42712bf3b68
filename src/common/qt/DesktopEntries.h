#pragma once
// The names of the programs' desktop entries, as installed from packaging/applications/.
// A Wayland shell matches a window to its entry, and so to its name and icon, by the name
// the program gives with QGuiApplication::setDesktopFileName.

inline constexpr const char* MonitorDesktopEntry = "org.ondrix.Ondrix";
inline constexpr const char* StatsDesktopEntry = "org.ondrix.OndrixStats";
