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

struct MkdataDemoRegistrar {
    explicit MkdataDemoRegistrar(MkdataDemoPart part) { MkdataDemoParts().push_back(std::move(part)); }
};
