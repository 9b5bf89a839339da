// What an installer must know of a file before it copies it: its kind, its owner and who may write it.
// A symbolic link is reported as itself, never as the file it points to.
#pragma once

#include <string>

namespace platform {

struct FileFacts {
    bool exists = false;
    bool regular = false;          // a plain file (not a link, folder or device)
    bool ownedByUser = false;      // owned by the user running the program
    bool ownerWritable = false;
    bool othersWritable = false;   // any user may write it
};

FileFacts InspectFile(const std::string& path);

}  // namespace platform
