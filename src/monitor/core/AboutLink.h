#pragma once
// Which page the About box's link opens. A package may name any address when it is built;
// otherwise the link opens the README installed beside the program, or, for a program run
// from the build folder, the README of the sources it was built from.
#include <string>

struct TAboutLinkPlaces {
    std::string ConfiguredAddress;  // chosen when the program was built; empty for the default
    std::string ProgramFolder;      // the folder of the running program file
    std::string BuildProgramFolder; // the build's folder of program files
    std::string DocFolderFromBin;   // the documents' folder relative to the programs' folder
    std::string SourceReadme;       // the README of the sources the build was made from
};

struct TAboutLink {
    // A local file's absolute path when IsLocalFile is set, else an address as written.
    std::string Target;
    bool IsLocalFile = false;
};

// The configured address when there is one; else the source README for a program that runs
// from the build folder; else the README in the documents' folder of the installed tree
// the program runs from (whether or not it exists: opening a missing file is reported).
TAboutLink AboutLink(const TAboutLinkPlaces& places);
