// The demo data set is written by parts: each family of formats registers the files it contributes
// with a static MkdataDemoRegistrar in its command file, and `mkdata demo DIR` runs them all.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct MkdataDemoPart {
    std::string name;                                                       // for messages
    bool (*write)(const std::filesystem::path& dir, std::string* error);
};

std::vector<MkdataDemoPart>& MkdataDemoParts();

// Takes a leading "--settings FILE" off args and makes that file's settings current (the layout of
// ip.dat and the broker port come from them); false with a message when the file has errors.
bool TakeSettingsOption(std::vector<std::string>& args, const char* command);

struct MkdataDemoRegistrar {
    explicit MkdataDemoRegistrar(MkdataDemoPart part) { MkdataDemoParts().push_back(std::move(part)); }
};
