// lzh pack IN OUT        packs the file IN into OUT (a bare -lh5- stream, no header)
// lzh unpack IN OUT SIZE unpacks the stream IN into OUT, exactly SIZE bytes
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "client/data/lzh_codec.h"

namespace {

// Largest unpacked size the command accepts: what the client ever unpacks is far smaller.
constexpr std::size_t kMaxUnpackedSize = std::size_t{1} << 30;

int Usage()
{
    std::fputs("usage: lzh pack IN OUT\n       lzh unpack IN OUT SIZE\n", stderr);
    return 2;
}

// The file's bytes; nothing when it cannot be read (a folder, a missing file, a read error).
std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    char chunk[64 * 1024];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    const bool pack = command == "pack" && argc == 4;
    const bool unpack = command == "unpack" && argc == 5;
    if (!pack && !unpack) return Usage();

    const auto input = ReadAll(argv[2]);
    if (!input) {
        std::fprintf(stderr, "lzh: cannot read %s\n", argv[2]);
        return 2;
    }
    CLzhCodec codec;
    std::vector<std::uint8_t> output;
    if (pack) {
        output = codec.Compress(*input);
    } else {
        const std::string text = argv[4];
        std::size_t size = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
        if (ec != std::errc() || end != text.data() + text.size() || size > kMaxUnpackedSize) {
            std::fprintf(stderr, "lzh: SIZE must be a number of bytes up to %zu, not \"%s\"\n", kMaxUnpackedSize,
                         argv[4]);
            return 2;
        }
        output = codec.Decompress(*input, size);
    }
    if (!WriteAll(argv[3], output)) {
        std::fprintf(stderr, "lzh: cannot write %s\n", argv[3]);
        return 2;
    }
    return 0;
}
