/*
 * Beeps are counted in an atomic and handed to a replaceable hook guarded by a mutex.
 */
#include "platform/beep.h"

#include <atomic>
#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
std::function<void(int)> g_hook;
std::atomic<int> g_count{0};

}  // namespace

void MessageBeep(int type)
{
    ++g_count;
    // Copied under the lock but called after its release, so a hook can call SetBeepHook without
    // deadlocking.
    std::function<void(int)> hook;
    {
        std::lock_guard lock(g_mutex);
        hook = g_hook;
    }
    if (hook) hook(type);
}

void SetBeepHook(std::function<void(int)> hook)
{
    std::lock_guard lock(g_mutex);
    g_hook = std::move(hook);
}

int BeepCount() { return g_count.load(); }

}  // namespace platform
