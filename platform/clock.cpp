#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

std::atomic<bool> g_virtual{false};
std::atomic<std::uint32_t> g_virtualNow{0};

}  // namespace

std::uint32_t Milliseconds()
{
    if (g_virtual.load(std::memory_order_acquire)) return g_virtualNow.load(std::memory_order_acquire);
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void UseVirtualClock(std::uint32_t start)
{
    g_virtualNow.store(start, std::memory_order_release);
    g_virtual.store(true, std::memory_order_release);
}

void UseRealClock() { g_virtual.store(false, std::memory_order_release); }

bool IsVirtualClock() { return g_virtual.load(std::memory_order_acquire); }

void AdvanceVirtualClock(std::uint32_t milliseconds)
{
    if (g_virtual.load(std::memory_order_acquire)) g_virtualNow.fetch_add(milliseconds, std::memory_order_acq_rel);
}

void SleepMilliseconds(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
