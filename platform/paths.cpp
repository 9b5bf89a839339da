/*
 * Keeps one data folder as text and turns the game's backslash paths into paths below it.
 * SetDataFolder comes first, since DataPath and EnterDataFolder read the stored folder at each
 * call and take an empty one as the current folder.
 */
#include "platform/paths.h"

#include <filesystem>

namespace platform {
namespace {

std::string& Folder()
{
    static std::string folder;
    return folder;
}

}  // namespace

void SetDataFolder(const std::string& folder)
{
    // Trailing slashes go, as DataPath adds its own, but a lone "/" stays: "/data//" becomes
    // "/data".
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    Folder() = f;
}

const std::string& DataFolder() { return Folder(); }

std::string DataPath(std::string_view gamePath)
{
    std::string path(gamePath);
    for (char& c : path)
        if (c == '\\') c = '/';
    if (!path.empty() && path.front() == '/') return path;
    if (Folder().empty()) return path;
    return Folder() + "/" + path;
}

std::string AbsolutePath(const std::string& path)
{
    if (path.empty()) return path;
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

bool EnterDataFolder()
{
    if (Folder().empty()) return true;
    std::error_code ec;
    std::filesystem::current_path(Folder(), ec);
    return !ec;
}

std::string ProgramFolder()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    return exe.parent_path().string();
}

}  // namespace platform
