/*
 * Packs named byte blocks into one little-endian container, gathers such blocks from a folder and
 * writes the result to disk. The folder scan yields entries sorted by path, the builder lays them
 * out in the order given, and the file writer stores any byte vector without knowing its format.
 * No state is kept between calls. The scan and the writer report failure through a bool and an
 * error text, while the builder has no failure result.
 */
#include "tools/mkdata/lib/ime_package.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr std::size_t kNameSize = 256;
constexpr std::size_t kDirectoryEntrySize = kNameSize + 8;

void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// "*.img" against a file name: one '*' standing for any run of characters, the rest literal (ignoring case).
bool Matches(const std::string& pattern, const std::string& name)
{
    // tolower is undefined for negative values, so each character passes through unsigned char
    // first.
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    const std::string p = lower(pattern), n = lower(name);
    const std::size_t star = p.find('*');
    if (star == std::string::npos) return p == n;
    const std::string head = p.substr(0, star), tail = p.substr(star + 1);
    // The length test comes first: it stops head and tail from sharing characters ("a*a" does not
    // match "a") and keeps n.size() - tail.size() from wrapping below zero.
    return n.size() >= head.size() + tail.size() && n.compare(0, head.size(), head) == 0 &&
           n.compare(n.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::vector<std::uint8_t> BuildImePackage(const std::vector<ImePackageEntry>& entries)
{
    // Offsets count from the start of the package, so the first data block follows the whole
    // directory: with two entries that is 4 + 2 * 264 = 532. An empty list gives just the
    // four-byte count.
    const std::size_t directoryEnd = 4 + entries.size() * kDirectoryEntrySize;
    std::size_t total = directoryEnd;
    for (const auto& e : entries) total += e.bytes.size();
    std::vector<std::uint8_t> out(total, 0);
    PutU32(out, 0, static_cast<std::uint32_t>(entries.size()));
    std::size_t offset = directoryEnd;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t at = 4 + i * kDirectoryEntrySize;
        // At most 255 bytes are copied into the zero-filled field, so even a cut name keeps a
        // terminating zero.
        std::memcpy(&out[at], entries[i].name.data(), std::min(entries[i].name.size(), kNameSize - 1));
        PutU32(out, at + kNameSize, static_cast<std::uint32_t>(offset));
        PutU32(out, at + kNameSize + 4, static_cast<std::uint32_t>(entries[i].bytes.size()));
        std::copy(entries[i].bytes.begin(), entries[i].bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
        offset += entries[i].bytes.size();
    }
    return out;
}

bool CollectImePackageFolder(const std::string& pattern, const std::filesystem::path& exclude,
                             std::vector<ImePackageEntry>& entries, std::string& error)
{
    std::string normalised = pattern;
    std::replace(normalised.begin(), normalised.end(), '\\', '/');
    const std::size_t slash = normalised.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : normalised.substr(0, slash);
    const std::string filePattern = slash == std::string::npos ? normalised : normalised.substr(slash + 1);
    std::string prefix = folder;
    std::replace(prefix.begin(), prefix.end(), '/', '\\');
    if (!prefix.empty()) prefix += '\\';

    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // A folder that cannot be opened yields an empty range and sets ec, which is tested after the
    // loop.
    for (const auto& item : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
        if (!item.is_regular_file()) continue;
        const std::string name = item.path().filename().string();
        if (!Matches(filePattern, name)) continue;
        std::error_code sameError;
        // Compares file identity rather than spelling, so another path to the same file is left
        // out too. When the comparison fails it returns false and the file stays in the list.
        if (!exclude.empty() && std::filesystem::equivalent(item.path(), exclude, sameError)) continue;
        files.push_back(item.path());
    }
    if (ec) {
        error = "cannot read folder \"" + folder + "\": " + ec.message();
        return false;
    }
    // Directory order is unspecified; sorting makes the same folder give the same package each
    // time.
    std::sort(files.begin(), files.end());
    entries.clear();
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        ImePackageEntry entry{prefix + file.filename().string(),
                              std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
        // A file that could not be opened has its fail bit set without the end bit, which is the
        // case caught here. The entries read before it stay in the list.
        if (!in.good() && !in.eof()) {
            error = "cannot read " + file.string();
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

bool WriteImeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    std::error_code ec;
    // The result in ec is not looked at: if the folder is missing, opening the file fails and the
    // test below reports it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only at that point still shows in the
    // stream state tested next.
    out.close();
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}
