// Where the programs find their files. The game names files as "folder\name" relative to the program;
// here they are "folder/name" below the data folder, which is the program's folder unless --data names
// another one.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Sets the data folder (start-up, tests). Empty means the current folder.
void SetDataFolder(const std::string& folder);
const std::string& DataFolder();

// "folder\name" -> "<data folder>/folder/name". Absolute paths are returned unchanged (with '\' mapped).
std::string DataPath(std::string_view gamePath);

// The folder of the running program (from /proc/self/exe), without a trailing slash.
std::string ProgramFolder();

// A path made absolute against the current folder (unchanged when it is empty or already absolute).
std::string AbsolutePath(const std::string& path);
// Makes the data folder the working folder, for what names its files relative to the working folder
// (the input-method library's wenlex/ files). False when it cannot be entered.
bool EnterDataFolder();

}  // namespace platform
