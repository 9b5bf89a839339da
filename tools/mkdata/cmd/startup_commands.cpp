// Commands for the start-up files (ip.dat, ip_china.dat, zone.dat, fourword.dat), and their part of
// the demo set: every broker record and address points at this machine.
#include <charconv>
#include <cstdio>

#include "client/base/game_settings.h"
#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/fourword_file.h"
#include "tools/mkdata/lib/startup_files.h"

namespace {

using namespace datagen;

// Writes four small start-up files, either from values on the command line or with fixed local
// values for the demo set. Each command checks its arguments, has a builder make the bytes in
// memory and gives them to Write, which reports a failed write as exit code 1. Argument errors
// return 2 before that point. The bit layout of ip.dat comes from the current settings, so a
// settings file must be applied before its bytes are built.
const char* const kLocalAddress = "127.0.0.1";

// A.B.C.D:PORT
bool ParseBroker(const std::string& text, BrokerRecord& record)
{
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        unsigned v = 0;
        const auto r = std::from_chars(p, end, v);
        // The test for the end must come before *r.ptr is read, or a text that stops after a
        // number would be read past its end. Values above 255 are refused before the cast could
        // cut them.
        if (r.ec != std::errc() || v > 255 || r.ptr == end || *r.ptr != (i < 3 ? '.' : ':')) return false;
        // The record is filled as the text is read, so after false it may hold part of an address
        // and must be dropped, as RunIpDat does.
        record.address[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v);
        p = r.ptr + 1;
    }
    unsigned port = 0;
    const auto r = std::from_chars(p, end, port);
    if (r.ec != std::errc() || r.ptr != end || port > 0xFFFF) return false;
    record.port = static_cast<std::uint16_t>(port);
    return true;
}

int Write(const char* command, const std::string& path, const Bytes& bytes)
{
    std::string error;
    if (WriteDataFile(path, bytes, &error)) return 0;
    std::fprintf(stderr, "mkdata %s: %s\n", command, error.c_str());
    return 1;
}

int RunIpDat(const std::vector<std::string>& arguments)
{
    std::vector<std::string> args = arguments;
    if (!TakeSettingsOption(args, "ipdat")) return 2;
    if (args.empty()) {
        std::fputs("usage: mkdata ipdat [--settings FILE] FILE [A.B.C.D:PORT]...\n", stderr);
        return 2;
    }
    std::vector<BrokerRecord> records;
    for (std::size_t i = 1; i < args.size(); ++i) {
        BrokerRecord r;
        if (!ParseBroker(args[i], r)) {
            std::fprintf(stderr, "mkdata ipdat: bad record \"%s\" (A.B.C.D:PORT)\n", args[i].c_str());
            return 2;
        }
        records.push_back(r);
    }
    // Without a record on the command line one default record is used, so the builder never gets
    // an empty list. Its address and port are the defaults of BrokerRecord; unlike the demo part,
    // this does not take the port from brokerPortBase.
    if (records.empty()) records.push_back(BrokerRecord{});
    return Write("ipdat", args[0], BuildIpDat(records, CurrentSettings().ipDatBitPositions));
}

int RunIpChina(const std::vector<std::string>& args)
{
    if (args.empty()) {
        std::fputs("usage: mkdata ipchina FILE [LINE]...\n", stderr);
        return 2;
    }
    // The words after FILE become the lines as typed, with no check that they are addresses. FILE
    // alone gives an empty list.
    return Write("ipchina", args[0], BuildTextLines(std::vector<std::string>(args.begin() + 1, args.end())));
}

int RunZone(const std::vector<std::string>& args)
{
    std::int32_t zone = 0;
    // The number is signed, so "-1" is accepted. Text that does not start with a number, or a
    // value outside 32 bits, ends in the usage message.
    if (args.size() != 2 || std::from_chars(args[1].data(), args[1].data() + args[1].size(), zone).ec != std::errc()) {
        std::fputs("usage: mkdata zone FILE N\n", stderr);
        return 2;
    }
    return Write("zone", args[0], BuildZoneDat(zone));
}

int RunFourWord(const std::vector<std::string>& args)
{
    if (args.empty()) {
        std::fputs("usage: mkdata fourword FILE [WORD]...\n", stderr);
        return 2;
    }
    return Write("fourword", args[0], BuildFourWordFile(FourWordTable(std::vector<std::string>(args.begin() + 1, args.end()))));
}

bool WriteDemoStartupFiles(const std::filesystem::path& dir, std::string* error)
{
    BrokerRecord local;
    // Only the port is set, and the address keeps the default of BrokerRecord. With mkdata demo
    // --settings the port and the bit layout both come from that file.
    local.port = static_cast<std::uint16_t>(CurrentSettings().brokerPortBase);
    // The first failed write stops the chain and leaves its message in error; files written before
    // it stay in the folder.
    return WriteDataFile(dir / "ip.dat", BuildIpDat({local}, CurrentSettings().ipDatBitPositions), error) &&
           WriteDataFile(dir / "ip_china.dat", BuildTextLines({kLocalAddress}), error) &&
           WriteDataFile(dir / "zone.dat", BuildZoneDat(0), error) &&
           WriteDataFile(dir / "fourword.dat", BuildFourWordFile(FourWordTable({"demo", "word", "list"})), error);
}

const MkdataCommandRegistrar kIpDat({"ipdat", "[--settings FILE] FILE [A.B.C.D:PORT]...",
                                     "writes ip.dat (864 bytes; records repeat; default 127.0.0.1:41810) in the settings' bit layout",
                                     RunIpDat});
const MkdataCommandRegistrar kIpChina({"ipchina", "FILE [LINE]...", "writes ip_china.dat, one broker address per line", RunIpChina});
const MkdataCommandRegistrar kZone({"zone", "FILE N", "writes zone.dat holding the zone index N", RunZone});
const MkdataCommandRegistrar kFourWord({"fourword", "FILE [WORD]...", "writes fourword.dat from up to 2500 words", RunFourWord});
const MkdataDemoRegistrar kDemoStartup({"start-up files", WriteDemoStartupFiles});

}  // namespace
