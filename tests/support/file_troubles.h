// Things that sit where a program expects a file, and troubles while it writes one: pipes, folders and
// devices at a name, a disk that takes no more bytes, and a call that might block on a pipe for ever.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

#include <sys/resource.h>

namespace testsupport {

enum class NotRegular { Fifo, Folder, Device };
const char* KindName(NotRegular kind);
// Makes one at `path` (the device is a copy of /dev/null); false when it cannot be made here.
bool MakeNotRegular(const std::filesystem::path& path, NotRegular kind);
// Lets whoever blocks on the fifo at `path` go: a reader sees an end, a writer gets a reader that
// empties it. Nothing happens when no one waits.
void ReleaseFifo(const std::filesystem::path& path);

// Runs `body` on a thread of its own and waits for it at most `bound`. False when it did not return
// in time: `release` is then called over and over until it does (it is always waited for).
bool FinishesWithin(std::chrono::seconds bound, const std::function<void()>& body, const std::function<void()>& release);

// While it lives, no regular file of this process can grow by one byte (a full disk): writes fail
// with an error instead of the signal.
class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit m_saved {};
    void (*m_savedHandler)(int) = nullptr;
};

}  // namespace testsupport
