#pragma once
// The command line of ondrix-hub-load, the hub's load generator.
#include <cstdint>
#include <string>
#include <vector>

struct TLoadOptions {
    bool Help = false;
    std::string Host = "127.0.0.1";
    int Port = 1883;
    std::string Prefix = "load"; // sites publish below PREFIX/siteNNNNN
    int Sites = 100;
    int Rate = 60; // readings per second and site
    int Seconds = 60;
    bool Batch = false;   // one PREFIX/readings message per site and second
    bool Voltage = false; // readings carry a voltage
    int Clients = 2;      // broker connections the sites are spread over
};

// The arguments after the program name; error: empty when they can be used.
TLoadOptions ParseLoadOptions(const std::vector<std::string>& args, std::string& error);
const char* LoadUsage();
