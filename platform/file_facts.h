// What an installer must know of a file before it copies it: its kind, its owner and who may write it.
// A symbolic link is reported as itself, never as the file it points to.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct FileFacts {
    bool exists = false;
    bool regular = false;          // a plain file (not a link, folder or device)
    bool link = false;             // a symbolic link
    bool folder = false;           // a real folder (not a link to one)
    bool ownedByUser = false;      // owned by the user running the program
    bool ownerReadable = false;
    bool ownerWritable = false;
    bool groupWritable = false;    // the members of the file's group may write it
    bool usersOwnGroup = false;    // the file's group is the user's primary group
    bool othersWritable = false;   // any user may write it
    unsigned permissions = 0;      // the permission bits (07777)
    std::uint64_t device = 0;      // with inode: the same two numbers, the same file
    std::uint64_t inode = 0;
};

FileFacts InspectFile(const std::string& path);
// The same for an open file.
FileFacts InspectDescriptor(int fd);

}  // namespace platform
