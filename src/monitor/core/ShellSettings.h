#pragma once
// The settings of the program around the pipeline: the recorder's port, going online at
// start, the frequency axis and whether the window keeps its place. Apart from
// TMonitorSettings, so that what changes no reading (and no replay) is not compared with it.
#include <string>

struct TShellSettings {
    TShellSettings(); // every field at its default of the key table

    std::string FComPort;
    bool FGoOnlineAtStartup{};
    bool FGraphAutoScale{}; // the frequency axis scales itself
    float FGraphScale{};    // half the fixed frequency axis, mHz
    bool FRememberWindowPosition{};
};
