/*
 * Keeps the process-wide set of container names and gives a provider a nonzero handle while it
 * holds a context. Acquire has to succeed first; HashMd5 then runs a short-lived hash object that
 * refuses to work without that context. The name set and the handle counter are shared by all
 * providers under one mutex.
 */
#include "client/net/hash_provider.h"

#include <cstring>
#include <mutex>
#include <set>

#include "client/net/md5.h"

using platform::HRESULT;
using platform::NTE_BAD_HASH;
using platform::NTE_BAD_KEYSET;
using platform::NTE_BAD_LEN;
using platform::NTE_EXISTS;
using platform::S_OK;

namespace {

// The key containers of this process. Defined before g_HashProvider so they outlive it at exit.
std::mutex g_containerLock;
std::set<std::string> g_containers;
// Starts at 1 because handle 0 means that no context is held.
std::uintptr_t g_nextHandle = 1;   // with g_containerLock

}  // namespace

CHashProvider g_HashProvider;

class CMd5Hash {
public:
    explicit CMd5Hash(bool onContext) : m_bCreated(onContext) {}
    HRESULT Hash(const void* data, std::size_t length)
    {
        if (!m_bCreated) return NTE_BAD_HASH;
        m_md5.Update(data, length);
        return S_OK;
    }
    HRESULT Value(std::uint8_t* out, std::size_t outLength)
    {
        if (!m_bCreated) return NTE_BAD_HASH;
        // Tested before Final, so a short buffer is never written to.
        if (outLength < CHashProvider::kMd5Size) return NTE_BAD_LEN;
        const auto digest = m_md5.Final();
        std::memcpy(out, digest.data(), digest.size());
        return S_OK;
    }

private:
    bool m_bCreated;
    CMd5 m_md5;
};

CHashProvider::~CHashProvider()
{
    // Must precede Release, which zeroes the handle that DeleteKeySet tests.
    DeleteKeySet();
    Release();
}

HRESULT CHashProvider::Acquire(const char* container)
{
    // Drops the old context first, so a failed Acquire leaves none held.
    Release();
    const std::string name = container ? container : "";
    std::lock_guard lock(g_containerLock);
    // Open an existing container first; a fresh name normally has none, so create it.
    HRESULT result = g_containers.count(name) ? S_OK : NTE_BAD_KEYSET;
    // The lookup and the insert share one lock, so no other provider can create the name in
    // between.
    if (result != S_OK) result = g_containers.insert(name).second ? S_OK : NTE_EXISTS;
    if (result == S_OK) {
        m_hProvider = g_nextHandle++;
        m_szContainer = name;
    }
    return result;
}

void CHashProvider::Release()
{
    m_hProvider = 0;
}

void CHashProvider::DeleteKeySet()
{
    if (!m_hProvider) return;
    std::lock_guard lock(g_containerLock);
    g_containers.erase(m_szContainer);
}

HRESULT CHashProvider::HashMd5(const void* data, std::size_t length, std::uint8_t* out, std::size_t outLength)
{
    CMd5Hash hash(m_hProvider != 0);
    if (const HRESULT r = hash.Hash(data, length); r != S_OK) return r;
    return hash.Value(out, outLength);
}
