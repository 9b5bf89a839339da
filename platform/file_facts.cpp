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
    facts.ownedByUser = info.st_uid == ::geteuid();
    facts.ownerWritable = (info.st_mode & S_IWUSR) != 0;
    facts.othersWritable = (info.st_mode & S_IWOTH) != 0;
    return facts;
}

}  // namespace platform
