/*
 * Chooses the About link's target, comparing folders by filesystem identity rather than by
 * spelling.
 */
#include "AboutLink.h"

#include <filesystem>

namespace {

bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Empty paths never match, and any error from equivalent, such as a missing folder, counts as
    // different.
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec) && !ec;
}

} // namespace

TAboutLink AboutLink(const TAboutLinkPlaces& places) {
    if (!places.ConfiguredAddress.empty())
        return {places.ConfiguredAddress, false};
    if (SameFolder(places.ProgramFolder, places.BuildProgramFolder))
        return {places.SourceReadme, true};
    const std::filesystem::path installed =
        std::filesystem::path(places.ProgramFolder) / places.DocFolderFromBin / "README.md";
    return {std::filesystem::absolute(installed).lexically_normal().string(), true};
}
