// Commands of the data generator. Each source file under cmd/ registers its commands with a static
// MkdataCommandRegistrar; main() looks the first argument up here.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct MkdataCommand {
    std::string name;       // first argument, e.g. "demo"
    std::string usage;      // arguments after the name, e.g. "DIR"
    std::string summary;    // one line for `mkdata help`
    int (*run)(const std::vector<std::string>& args);   // args after the name; exit code
};

std::vector<MkdataCommand>& MkdataCommands();

struct MkdataCommandRegistrar {
    explicit MkdataCommandRegistrar(MkdataCommand command) { MkdataCommands().push_back(std::move(command)); }
};

// The body of a command "mkdata NAME DIR" that writes its files into one folder (made when missing):
// usage and failures on standard error, the exit code as a command returns it.
int RunFolderWriter(const char* name, const std::vector<std::string>& args,
                    bool (*write)(const std::filesystem::path& dir, std::string* error));
