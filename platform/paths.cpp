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

std::string ProgramFolder()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    return exe.parent_path().string();
}

}  // namespace platform
