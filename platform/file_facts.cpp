#include "platform/file_facts.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileFacts InspectFile(const std::string& path)
{
    FileFacts facts;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return facts;
    facts.exists = true;
    facts.regular = S_ISREG(info.st_mode);
    facts.link = S_ISLNK(info.st_mode);
    facts.folder = S_ISDIR(info.st_mode);
    facts.ownedByUser = info.st_uid == ::geteuid();
    facts.ownerReadable = (info.st_mode & S_IRUSR) != 0;
    facts.ownerWritable = (info.st_mode & S_IWUSR) != 0;
    facts.groupWritable = (info.st_mode & S_IWGRP) != 0;
    facts.usersOwnGroup = info.st_gid == ::getegid();
    facts.othersWritable = (info.st_mode & S_IWOTH) != 0;
    facts.permissions = info.st_mode & 07777;
    return facts;
}

}  // namespace platform
