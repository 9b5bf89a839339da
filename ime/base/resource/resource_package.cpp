/*
 * Finds a named entry in a package and copies its bytes into the reader object. One template does
 * the search over two sources, a file and a block of memory, which both offer a size and a read at
 * an offset. The sources do not check ranges themselves, so the search compares each range with
 * the size before it reads.
 */
#include "ime/base/resource/resource_package.h"

#include <cstring>

#include "ime/base/ime_file.h"
#include "platform/le_reader.h"

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool NamesEqual(const std::uint8_t* field, std::string_view name)
{
    const auto* text = reinterpret_cast<const char*>(field);
    // A name that fills the whole field has no terminator, so the scan is limited to the field.
    const std::size_t len = strnlen(text, CResourcePackage::kNameSize);
    if (len != name.size()) return false;
    for (std::size_t i = 0; i < len; ++i)
        if (Lower(text[i]) != Lower(name[i])) return false;
    return true;
}

// A package file, read piece by piece; nothing stays open after the read.
class FileSource {
public:
    explicit FileSource(const std::string& path) : m_file(ime::OpenFile(path, "rb"))
    {
        if (m_file) m_size = ime::FileSize(m_file.get());
    }
    // A file that did not open reports -1, which ends the search before a read can use the null
    // handle.
    std::int64_t Size() const { return m_file ? m_size : -1; }
    bool ReadAt(std::int64_t offset, std::uint8_t* dst, std::size_t n)
    {
        if (n == 0) return true;
        return std::fseek(m_file.get(), static_cast<long>(offset), SEEK_SET) == 0 &&
               std::fread(dst, 1, n, m_file.get()) == n;
    }

private:
    ime::FilePtr m_file;
    std::int64_t m_size = -1;
};

class MemorySource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::int64_t Size() const { return static_cast<std::int64_t>(m_bytes.size()); }
    bool ReadAt(std::int64_t offset, std::uint8_t* dst, std::size_t n)
    {
        if (n) std::memcpy(dst, m_bytes.data() + offset, n);
        return true;
    }

private:
    std::span<const std::uint8_t> m_bytes;
};

}  // namespace

template <class Source>
const std::uint8_t* CResourcePackage::Read(Source& source, std::string_view name, int* length)
{
    m_iCount = 0;
    const std::int64_t size = source.Size();
    std::uint8_t countBytes[4];
    if (size < 4 || !source.ReadAt(0, countBytes, 4)) return nullptr;
    const std::int32_t count = platform::LeReader(countBytes).I32();
    // Bounding the count by the size also bounds the directory allocation below: 2 entries need 4
    // + 2 * 264 = 532 bytes. The 64-bit product cannot overflow.
    if (count < 0 || 4 + static_cast<std::int64_t>(count) * kDirectoryEntrySize > size) return nullptr;
    m_iCount = count;

    std::vector<std::uint8_t> directory(static_cast<std::size_t>(count) * kDirectoryEntrySize);
    if (!source.ReadAt(4, directory.data(), directory.size())) return nullptr;
    platform::LeReader entries(directory);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::span<const std::uint8_t> entryName = entries.Bytes(kNameSize);
        // All three fields are read before any test, so that skipping an entry leaves the reader
        // at the start of the next one.
        const std::int64_t offset = entries.I32();
        const std::int64_t entryLength = entries.I32();
        if (!NamesEqual(entryName.data(), name)) continue;
        // A matching entry with a bad range is passed over, and a later one of the same name can
        // still answer. The 64-bit sum of two 32-bit values cannot overflow.
        if (offset < 0 || entryLength < 0 || offset + entryLength > size) continue;
        std::vector<std::uint8_t> data(static_cast<std::size_t>(entryLength));
        if (!source.ReadAt(offset, data.data(), data.size())) return nullptr;
        // The old bytes are replaced only after a full read, so a failed search leaves an earlier
        // result valid, though the count may have changed.
        m_abData = std::move(data);
        if (length) *length = static_cast<int>(entryLength);
        // An empty entry still answers with a valid address.
        static const std::uint8_t kEmpty = 0;
        // An empty vector may give a null address, which callers would take for a missing entry.
        return m_abData.empty() ? &kEmpty : m_abData.data();
    }
    return nullptr;
}

const std::uint8_t* CResourcePackage::ReadEntry(std::string_view packagePath, std::string_view name, int* length)
{
    FileSource source(ime::FilePath(packagePath));
    return Read(source, name, length);
}

std::optional<std::span<const std::uint8_t>> CResourcePackage::ReadEntry(std::string_view packagePath,
                                                                         std::string_view name)
{
    int length = 0;
    const std::uint8_t* data = ReadEntry(packagePath, name, &length);
    if (!data) return std::nullopt;
    // The span points into this object's buffer, so it must not outlive the object or its next
    // successful read.
    return std::span<const std::uint8_t>(data, static_cast<std::size_t>(length));
}

const std::uint8_t* CResourcePackage::ReadEntryFrom(std::span<const std::uint8_t> package, std::string_view name,
                                                    int* length)
{
    MemorySource source(package);
    return Read(source, name, length);
}
