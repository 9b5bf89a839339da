/*
 * Translates the system's stat record into plain facts about a file, by path or by open
 * descriptor. Both ways share one translation, and a failed query gives default facts, with exists
 * false.
 */
#include "platform/file_facts.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace platform {
namespace {

// The primary group of the user running the program, from the user database (the effective group when
// the user has no entry).
gid_t UsersPrimaryGroup()
{
    // The system may give no size hint (-1), in which case 16384 bytes are used. A missing user is
    // not an error code: the call returns 0 with a null result, so both are tested.
    const long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->pw_gid;
    return ::getegid();
}

FileFacts FactsOf(const struct stat& info)
{
    FileFacts facts;
    facts.exists = true;
    facts.regular = S_ISREG(info.st_mode);
    facts.link = S_ISLNK(info.st_mode);
    facts.folder = S_ISDIR(info.st_mode);
    facts.ownedByUser = info.st_uid == ::geteuid();
    facts.ownerReadable = (info.st_mode & S_IRUSR) != 0;
    facts.ownerWritable = (info.st_mode & S_IWUSR) != 0;
    facts.groupWritable = (info.st_mode & S_IWGRP) != 0;
    facts.usersOwnGroup = info.st_gid == UsersPrimaryGroup();
    facts.othersWritable = (info.st_mode & S_IWOTH) != 0;
    // Drops the file type bits: a mode of 0100644 gives 0644.
    facts.permissions = info.st_mode & 07777;
    facts.device = info.st_dev;
    facts.inode = info.st_ino;
    return facts;
}

}  // namespace

FileFacts InspectFile(const std::string& path)
{
    struct stat info {};
    // Unlike stat, lstat does not follow a final symbolic link.
    if (::lstat(path.c_str(), &info) != 0) return {};
    return FactsOf(info);
}

FileFacts InspectDescriptor(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) return {};
    return FactsOf(info);
}

}  // namespace platform
