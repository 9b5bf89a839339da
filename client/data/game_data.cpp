/*
 * Loads the game's tables and the player's own files and holds them for the client. Load unmasks
 * one container of blocks, keeps the character and item blocks packed and reads the stage list and
 * game constants out of theirs. A record reader unpacks its whole table, parses one row and wipes
 * the table again. Macros, options, excluded names and hit statistics come from separate player
 * files and go back through their own save methods. Load has to run first, because it sets the
 * codec that packing and unpacking need, and SaveHitRates belongs at the end, because it frees the
 * packed tables.
 */
#include "client/data/game_data.h"

#include <cstring>
#include <string>

#include "client/base/debug_print.h"
#include "client/base/local_file.h"
#include "client/data/lzh_codec.h"
#include "client/base/text_field.h"
#include "platform/file_journal.h"
#include "platform/le_reader.h"
#include "platform/paths.h"
#include "platform/replace_file.h"

using namespace gametables;

namespace {

constexpr const char* kContainerFile = "newlobby_cha.i16";
constexpr const char* kCharInfoFile = "charinfo.dat";
constexpr const char* kCharacterFile = "character.dat";
constexpr const char* kItemFile = "item.dat";
constexpr const char* kExcludedFile = "exid.dat";
constexpr const char* kStageFile = "stage.dat";
constexpr const char* kGameFile = "game.dat";
constexpr const char* kRandomFile = "random.dat";
constexpr const char* kHitRateFile = "hitrate.dat";
constexpr const char* kHitCheckFile = "hitrate.chk";
// Held while the statistics pair is written or read, so that two clients ending at once in one folder
// never leave a table and its sums from different runs. Without it the pair is not written.
constexpr const char* kHitRateLockFile = "hitrate.lock";
// The pair's next contents while a save replaces the two files: a save killed halfway is finished from
// it by the next start (see platform/file_journal.h).
constexpr const char* kHitRateJournalFile = "hitrate.journal";
constexpr const char* kMacroFile = "macro.dat";
constexpr const char* kAddMacroFile = "addmacro.dat";
// Player files written without the statistics lock: what a killed writer left of them is removed only
// once it is old enough that no running writer can still own it.
constexpr const char* kUnlockedPlayerFiles[] = {kExcludedFile, kMacroFile, kAddMacroFile, kRandomFile};

// Game constants that the loader adjusts.
constexpr int kSquaredConstantA = 4;
constexpr int kSquaredConstantB = 5;
constexpr int kDelayConstantC6 = 6;
constexpr int kDelayConstantC8 = 8;
constexpr int kDelayConstantC9 = 9;
constexpr int kDelayConstantC10 = 10;

// How much of its block a companion file's length selects.
std::size_t UsedLength(std::uint64_t fileLength) { return static_cast<std::size_t>(std::min<std::uint64_t>(fileLength, kBlockCapacity)); }

// Length of a name cut at its first blank (or zero) within `limit` bytes.
std::size_t NameLength(std::string_view name, std::size_t limit)
{
    std::size_t n = 0;
    while (n < name.size() && n < limit && name[n] != '\0' && name[n] != ' ') ++n;
    return n;
}

// The bytes added up modulo 256: 200 and 100 with the rest zero give 44. SaveHitRates stores these
// sums and LoadHitRates compares them, so a change here makes the statistics already on disk fail
// the comparison.
std::uint8_t RecordSum(const std::uint8_t* record)
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < kHitRateRecordSize; ++i) sum += record[i];
    return static_cast<std::uint8_t>(sum & 0xFF);
}

// With the statistics lock held no writer of the pair runs: whatever its writers left is stale.
void RemovePairTemporaries()
{
    for (const char* name : {kHitRateFile, kHitCheckFile, kHitRateJournalFile})
        platform::RemoveStaleTemporaries(platform::DataPath(name), std::chrono::seconds(0));
}

}  // namespace

CGameData::CGameData()
{
    std::memset(m_aHitRate, 0, sizeof m_aHitRate);
    std::memset(m_szOptionOwner, 0, sizeof m_szOptionOwner);
    // The item and character tables start in the same wiped state that a record reader leaves
    // behind.
    std::memset(m_aItems, kWipeByte, sizeof m_aItems);
    std::memset(m_aCharInfo, 0, sizeof m_aCharInfo);
    std::memset(m_aCharacters, kWipeByte, sizeof m_aCharacters);
    std::memset(m_aExcluded, 0, sizeof m_aExcluded);
    std::memset(m_aOptionText, 0, sizeof m_aOptionText);
    std::memset(m_aAddMacro, 0, sizeof m_aAddMacro);
    std::memset(m_aiGameDat, 0, sizeof m_aiGameDat);
    // Gives StageName and MapCountInTable blank rows to work on before anything is loaded.
    m_aStages.assign(kStageTableMinRecords, StageRecord{});
}

// Uses m_pCodec without a test, as Unpack does. The save methods therefore return early, or skip
// the write, when there is no codec.
std::vector<std::uint8_t> CGameData::Pack(const void* bytes, std::size_t size)
{
    return m_pCodec->Compress(std::span(static_cast<const std::uint8_t*>(bytes), size));
}

void CGameData::Unpack(std::span<const std::uint8_t> packed, void* out, std::size_t size)
{
    m_pCodec->Decompress(static_cast<std::uint8_t*>(out), packed.data(), packed.size(), size);
}

bool CGameData::LoadContainer(std::vector<std::uint8_t>& container)
{
    auto bytes = ReadLocalFile(kContainerFile, kContainerSize);
    if (!bytes) return false;
    container = std::move(*bytes);
    container.resize(kContainerSize, 0);   // a short file reads as zeros
    platform::LeReader lengths(container);
    lengths.Seek(kContainerLengthsOffset);
    for (int k = 0; k < kContainerBlocks; ++k) {
        // Each block has its own one-byte key and its own stored length. Only that many bytes are
        // unmasked; what follows them in the block stays as it was read.
        const std::uint8_t key = container[kContainerKeysOffset + static_cast<std::size_t>(k)];
        const std::int32_t stored = lengths.I32();
        // A negative stored length becomes 0 and one that is too large becomes kBlockCapacity,
        // which bounds the loop below.
        const std::size_t length = static_cast<std::size_t>(std::clamp<std::int32_t>(stored, 0, kBlockCapacity));
        std::uint8_t* block = &container[kBlockOffsets[static_cast<std::size_t>(k)]];
        for (std::size_t i = 0; i < length; ++i) block[i] ^= key;
    }
    return true;
}

// Gives 1 only when the container, the character info and the four companion files are there.
// Missing player files do not fail it; they leave defaults or empty tables. After an early return
// m_bLoaded is 0, though tables filled up to that point keep their contents.
int CGameData::Load(CLzhCodec* codec)
{
    // Stored before the null test, so a call without a codec also turns off later packing and
    // saving.
    m_pCodec = codec;
    m_bLoaded = 0;
    if (!codec) return 0;

    std::vector<std::uint8_t> container;
    if (!LoadContainer(container)) return 0;
    auto block = [&container](int k) { return &container[kBlockOffsets[static_cast<std::size_t>(k)]]; };

    for (const char* name : kUnlockedPlayerFiles) RemoveStaleWrites(name);

    const auto charInfo = ReadLocalFile(kCharInfoFile);
    if (!charInfo) return 0;
    Unpack(*charInfo, m_aCharInfo, sizeof m_aCharInfo);

    // The companion files only say how much of their block is used; their own bytes are not read.
    const auto characterLength = LocalFileSize(kCharacterFile);
    if (!characterLength) return 0;
    // Copied out because the container lives only as long as this call. The table stays packed
    // until ReadCharacterRecord needs a row.
    m_aPackedCharacters.assign(block(kCharacterBlock), block(kCharacterBlock) + UsedLength(*characterLength));

    const auto itemLength = LocalFileSize(kItemFile);
    if (!itemLength) return 0;
    m_aPackedItems.assign(block(kItemBlock), block(kItemBlock) + UsedLength(*itemLength));

    LoadExcluded();

    const auto stageLength = LocalFileSize(kStageFile);
    if (!stageLength) return 0;
    {
        const std::size_t used = UsedLength(*stageLength);
        // The stage block begins with a four-byte count, and the packed records follow it. The
        // clamp keeps a bad count from sizing the table.
        const std::int32_t count = std::clamp<std::int32_t>(
            platform::LeReader::I32At(container, kBlockOffsets[kStageBlock]), 0, kMaxStageCount);
        m_iMapCount = count;
        // One record more than the count is unpacked, so the table needs count + 1 rows: a count
        // of 10 unpacks 11. The minimum keeps a short list from making the table smaller than at
        // construction.
        m_aStages.assign(std::max<std::size_t>(static_cast<std::size_t>(count) + 1, kStageTableMinRecords), StageRecord{});
        // The used length includes the count. Without the test a length under 4 would wrap to a
        // huge unsigned number.
        const std::size_t packed = used > 4 ? used - 4 : 0;
        Unpack(std::span(block(kStageBlock) + 4, packed), m_aStages.data(),
               (static_cast<std::size_t>(count) + 1) * kStageRecordSize);
    }
    LoadMacros();

    const auto gameLength = LocalFileSize(kGameFile);
    if (!gameLength) return 0;
    {
        const std::size_t used = UsedLength(*gameLength);
        std::uint8_t constants[kGameConstantsSize];
        // A length of exactly kGameConstantsSize means the constants are stored plain; any other
        // length means they are packed.
        if (used == kGameConstantsSize) {
            std::memcpy(constants, block(kGameBlock), kGameConstantsSize);
        } else {
            Unpack(std::span(block(kGameBlock), used), constants, kGameConstantsSize);
        }
        platform::LeReader in(constants, kGameConstantsSize);
        for (std::int32_t& constant : m_aiGameDat) constant = in.I32();
        // Worked in 64 bits and wrapped to 32 like the stored ints.
        auto wrap = [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); };
        // Replaced by their squares in place, so 300 becomes 90000. The values were read afresh
        // just above, so a second Load does not square them twice.
        for (int i : {kSquaredConstantA, kSquaredConstantB})
            m_aiGameDat[i] = wrap(std::int64_t{m_aiGameDat[i]} * m_aiGameDat[i]);
        // Whatever the file holds in entry 10 is overwritten. With entry 9 at 100, entry 6 at 5
        // and entry 8 at 50 the result is (100 + 100 + 50) / 5 = 50; the division drops any
        // remainder.
        m_aiGameDat[kDelayConstantC10] = wrap((std::int64_t{m_aiGameDat[kDelayConstantC9]} + 20 * std::int64_t{m_aiGameDat[kDelayConstantC6]} +
                                               m_aiGameDat[kDelayConstantC8]) / 5);
    }

    LoadRandomDat();
    m_byChatFilter = 0;
    LoadHitRates();
    m_iLanguage = 0;
    m_bLoaded = 1;
    return 1;
}

// Sets the defaults first, then reads one of two layouts told apart by the first int. A missing
// file, or one under four bytes, leaves the defaults and does not touch the owner name.
void CGameData::LoadRandomDat()
{
    m_iOptVibration = 1;
    m_iOptTeamColour = 0;
    m_iOptMusic = 1;
    m_iOptEffects = 1;
    const auto bytes = ReadPlayerFile(kRandomFile);
    if (!bytes || bytes->size() < 4) return;
    platform::LeReader in(*bytes);
    // Fields past the end of a short file keep their defaults.
    auto field = [&in](int& out) {
        const std::int32_t value = in.I32();
        if (in.Ok()) out = value;
    };
    const std::int32_t first = in.I32();
    if (first == kRandomDatNewForm) {
        field(m_iOptVibration);
        field(m_iOptTeamColour);
        field(m_iOptMusic);
        field(m_iOptEffects);
        const std::uint32_t packedSize = in.U32();
        if (in.Ok()) {
            // The stored size is held to the bytes that remain, so a size larger than the file
            // unpacks only what is there.
            Unpack(in.Bytes(std::min<std::size_t>(packedSize, in.Remaining())), m_szOptionOwner, kOptionOwnerSize);
            m_szOptionOwner[kOptionOwnerSize - 1] = '\0';
        }
    } else {
        // Without the marker the first int is already the vibration option, so it must be used
        // here and not read again.
        m_iOptVibration = first;
        field(m_iOptTeamColour);
        field(m_iOptMusic);
        field(m_iOptEffects);
        std::memset(m_szOptionOwner, 0, sizeof m_szOptionOwner);
        // This layout carries no owner, so the name becomes a single blank.
        m_szOptionOwner[0] = ' ';
    }
}

// Takes the table and its sums from a readable journal if there is one, otherwise from the two
// files, and then checks every record. The statistics are kept or dropped as a whole.
void CGameData::LoadHitRates()
{
    std::memset(m_aHitRate, 0, sizeof m_aHitRate);
    std::optional<std::vector<std::uint8_t>> table, check;
    {
        const platform::FileLock pair(platform::DataPath(kHitRateLockFile));
        // Going on without the lock is allowed: the pair is still read, but nothing on disk is
        // finished or removed.
        if (!pair.Held()) DebugPrint("statistics not locked : %s \n", pair.Error().c_str());
        // A save killed after its journal was written is finished first: the pair is the new one.
        const std::string journal = platform::DataPath(kHitRateJournalFile);
        bool damaged = false;
        std::string error;
        auto entries = platform::ReadJournal(journal, {kHitRateFile, kHitCheckFile}, &damaged, &error);
        if (!error.empty()) DebugPrint("%s \n", error.c_str());
        if (entries) {
            // Must come before the moves below, which empty the entries it writes from. If
            // finishing fails or the lock is missing, the journal's contents are used in memory
            // all the same.
            if (pair.Held() && !platform::FinishJournal(journal, *entries, &error))
                DebugPrint("statistics not finished : %s \n", error.c_str());
            // The entries follow the order of the names given to ReadJournal: the table first,
            // then the sums.
            table = std::move((*entries)[0].bytes);
            check = std::move((*entries)[1].bytes);
        } else {
            // A damaged journal holds nothing to finish, so the two files are read as they stand.
            // Removal waits for the lock, since the journal could belong to a save still running.
            if (damaged && pair.Held()) platform::RemoveJournal(journal);
            table = ReadPlayerFile(kHitRateFile);
            check = ReadPlayerFile(kHitCheckFile);
        }
        if (pair.Held()) RemovePairTemporaries();
    }
    // A missing table stays zero and is still compared below, so it passes only if the stored sums
    // are zero too.
    if (table) Unpack(*table, m_aHitRate, sizeof m_aHitRate);
    // Without the sums nothing can be checked, so a table that was read is dropped as well.
    if (!check) {
        ClearHitRates();
        return;
    }
    std::uint8_t sums[kHitRateRecords];
    Unpack(*check, sums, sizeof sums);
    for (int i = 0; i < kHitRateRecords; ++i) {
        // One record that does not match clears all of them, not just itself.
        if (RecordSum(m_aHitRate[i]) != sums[i]) {
            ClearHitRates();
            return;
        }
    }
}

void CGameData::LoadExcluded()
{
    std::memset(m_aExcluded, 0, sizeof m_aExcluded);
    m_iExcludedCount = 0;
    const auto packed = ReadPlayerFile(kExcludedFile);
    if (!packed || packed->empty()) return;
    Unpack(*packed, m_aExcluded, sizeof m_aExcluded);
    // Ends each entry inside its own row, so a full one cannot run on into the next. The count
    // then stops at the first empty row, which is why the list must have no gaps.
    for (auto& entry : m_aExcluded) entry[kExcludedEntrySize - 1] = '\0';
    while (m_iExcludedCount < kExcludedEntries && m_aExcluded[m_iExcludedCount][0] != '\0') ++m_iExcludedCount;
}

void CGameData::WriteExcluded()
{
    const auto packed = Pack(m_aExcluded, sizeof m_aExcluded);
    WriteLocalFile(kExcludedFile, packed);   // a file that cannot be written is skipped
}

void CGameData::UnpackTable(const std::vector<std::uint8_t>& packed, void* out, std::size_t size)
{
    // After SaveHitRates has freed the packed tables they read as zeros.
    if (packed.empty() || !m_pCodec) {
        std::memset(out, 0, size);
        return;
    }
    Unpack(packed, out, size);
}

void CGameData::UnpackCharacterTable() { UnpackTable(m_aPackedCharacters, m_aCharacters, sizeof m_aCharacters); }

void CGameData::WipeCharacterTable() { std::memset(m_aCharacters, kWipeByte, sizeof m_aCharacters); }

void CGameData::UnpackItemTable() { UnpackTable(m_aPackedItems, m_aItems, sizeof m_aItems); }

void CGameData::WipeItemTable() { std::memset(m_aItems, kWipeByte, sizeof m_aItems); }

// Unpacks the whole table for one row, so a caller that needs a record often should keep it. Type
// 1 reads row 0, and type 0 or one past the table gives an empty record.
CharacterRecord CGameData::ReadCharacterRecord(int tankType)
{
    // Tank type n has row n - 1.
    const int row = tankType - 1;
    if (row < 0 || row >= kCharacterRows) return {};
    UnpackCharacterTable();
    const CharacterRecord r = CharacterRecord::Parse(m_aCharacters[row]);
    // The record outlives this wipe, so it must hold values of its own and no pointers into the
    // table.
    WipeCharacterTable();
    return r;
}

// Works like ReadCharacterRecord, except that the index is the row itself and is not shifted by
// one.
ItemRecord CGameData::ReadItemRecord(int index)
{
    if (index < 0 || index >= kItemRecords) return {};
    UnpackItemTable();
    const ItemRecord r = ItemRecord::Parse(m_aItems[index]);
    WipeItemTable();
    return r;
}

int CGameData::GetItemPrice(int index) { return ReadItemRecord(index).price; }

void CGameData::SetMapList(std::span<const std::string_view> names)
{
    // The table only grows here, with one row to spare after the last name. After a shorter list
    // the rows beyond it keep their old text, so m_iMapCount says where the list ends.
    if (m_aStages.size() < names.size() + 1) m_aStages.resize(names.size() + 1, StageRecord{});
    for (std::size_t i = 0; i < names.size(); ++i) {
        StageRecord& record = m_aStages[i];
        record.fill('\0');
        // A name that would not leave its zero is cut on a whole character (the lists' names all fit).
        CopyTextField(record.data(), record.size(), names[i]);
    }
    m_iMapCount = static_cast<int>(names.size());
}

int CGameData::MapCountInTable() const
{
    // The count is kept apart from the table, so it is held to the rows that exist.
    return std::clamp(m_iMapCount, 0, static_cast<int>(m_aStages.size()));
}

std::string_view CGameData::StageName(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_aStages.size()) return {};
    const StageRecord& record = m_aStages[static_cast<std::size_t>(index)];
    // The view points into the table, so it must not be kept across a Load or SetMapList, which
    // can move or rewrite the rows.
    return {record.data(), FieldLength(record.data(), record.size())};
}

void CGameData::LoadMacros()
{
    // Cleared first, so a missing file leaves empty rows and not those of an earlier load.
    std::memset(m_aOptionText, 0, sizeof m_aOptionText);
    std::memset(m_aAddMacro, 0, sizeof m_aAddMacro);
    if (const auto macros = ReadPlayerFile(kMacroFile)) Unpack(*macros, m_aOptionText, sizeof m_aOptionText);
    if (const auto more = ReadPlayerFile(kAddMacroFile)) Unpack(*more, m_aAddMacro, sizeof m_aAddMacro);
}

void CGameData::SaveMacros(std::string_view ownId)
{
    if (!m_pCodec) return;
    // A failed write ends the save, so the options are written only after both macro files. If the
    // second one fails, the first has already been replaced.
    if (!WriteLocalFile(kMacroFile, Pack(m_aOptionText, sizeof m_aOptionText))) return;
    if (!WriteLocalFile(kAddMacroFile, Pack(m_aAddMacro, sizeof m_aAddMacro))) return;

    char owner[kOptionOwnerSize] = {};
    // Copies at most kOptionOwnerSize - 1 bytes into a zeroed buffer, so the name keeps its
    // closing zero.
    std::memcpy(owner, ownId.data(), std::min(ownId.size(), kOptionOwnerSize - 1));
    const auto packedOwner = Pack(owner, sizeof owner);
    // The 24 bytes are six ints: the marker, four options and the size of the packed owner name
    // that follows. LoadRandomDat reads them in this order.
    std::vector<std::uint8_t> file(24 + packedOwner.size());
    WriteI32(&file[0], kRandomDatNewForm);
    WriteI32(&file[4], m_iOptVibration);
    WriteI32(&file[8], m_iOptTeamColour);
    WriteI32(&file[12], m_iOptMusic);
    WriteI32(&file[16], m_iOptEffects);
    WriteI32(&file[20], static_cast<std::int32_t>(packedOwner.size()));
    std::copy(packedOwner.begin(), packedOwner.end(), file.begin() + 24);
    WriteLocalFile(kRandomFile, file);   // skipped when it cannot be created
}

// The option rows from 9 on and the rows of m_aAddMacro hold the names. The text may go on after
// the name: a row "Anna" matches "Anna hello" but not "Annabel".
int CGameData::IsFriendName(std::string_view text) const
{
    constexpr std::size_t kFullNameLength = 12;
    constexpr int kFirstFriendRow = 9;
    auto matches = [text](const char* row) {
        const std::size_t len = FieldLength(row, kMacroRowSize);
        if (len == 0 || text.size() < len || text.compare(0, len, row, len) != 0) return false;
        // A name of the full 12 characters leaves no room for a separator, so whatever follows it
        // is accepted.
        return text.size() == len || text[len] == ' ' || text[len] == '\0' || len == kFullNameLength;
    };
    for (int row = kFirstFriendRow; row < kOptionTextRows; ++row)
        if (matches(m_aOptionText[row])) return 1;
    for (const auto& row : m_aAddMacro)
        if (matches(row)) return 1;
    return 0;
}

// Gives the position counted from 1, so that 0 can mean not found. The name ends at its first
// blank: "Bob hi" is looked up as "Bob".
int CGameData::FindExcludedId(std::string_view name) const
{
    const std::size_t len = NameLength(name, kExcludedEntrySize - 1);
    for (int i = 0; i < m_iExcludedCount; ++i) {
        const char* entry = m_aExcluded[i];
        // The lengths must agree first, otherwise "Bob" would match the start of "Bobby".
        if (FieldLength(entry, kExcludedEntrySize) == len && std::memcmp(entry, name.data(), len) == 0) return i + 1;
    }
    return 0;
}

int CGameData::ToggleExcludedId(std::string_view name)
{
    const int found = FindExcludedId(name);
    if (found) {
        // Closes the gap: removing the second of four moves the third and fourth down and clears
        // the last row. LoadExcluded would otherwise stop counting at the hole.
        for (int i = found - 1; i + 1 < m_iExcludedCount; ++i) std::memcpy(m_aExcluded[i], m_aExcluded[i + 1], kExcludedEntrySize);
        std::memset(m_aExcluded[m_iExcludedCount - 1], 0, kExcludedEntrySize);
        --m_iExcludedCount;
        if (m_pCodec) WriteExcluded();
        return kExcludedRemoved;
    }
    // Tested after the lookup, so a name can still be removed from a full list.
    if (m_iExcludedCount >= kExcludedEntries) return kExcludedListFull;
    const std::size_t len = NameLength(name, kExcludedEntrySize - 1);
    // The row is zeroed and NameLength stops one byte short of its size, so the copied name always
    // ends in a zero.
    std::memset(m_aExcluded[m_iExcludedCount], 0, kExcludedEntrySize);
    std::memcpy(m_aExcluded[m_iExcludedCount], name.data(), len);
    ++m_iExcludedCount;
    // Each change is written at once; without a codec it lasts only in memory.
    if (m_pCodec) WriteExcluded();
    return kExcludedAdded;
}

// Writes the table and its sums as a pair under the lock, then frees the packed tables. Without a
// codec it does neither.
void CGameData::SaveHitRates()
{
    if (!m_pCodec) return;
    std::uint8_t sums[kHitRateRecords];
    for (int i = 0; i < kHitRateRecords; ++i) sums[i] = RecordSum(m_aHitRate[i]);
    {
        const platform::FileLock pair(platform::DataPath(kHitRateLockFile));
        std::string error;
        if (!pair.Held()) {
            DebugPrint("statistics not saved : %s \n", pair.Error().c_str());
        } else {
            RemovePairTemporaries();
            // Both files or neither: a read-only file, a pipe or a folder at either name leaves both as they are.
            if (!platform::ReplaceTogether(platform::DataPath(kHitRateJournalFile),
                                           {{kHitRateFile, Pack(m_aHitRate, sizeof m_aHitRate)}, {kHitCheckFile, Pack(sums, sizeof sums)}},
                                           &error))
                DebugPrint("statistics not saved : %s \n", error.c_str());
        }
    }
    // Reached even when the save failed or the lock was not held. From here on the record readers
    // parse rows of zeros until the next Load. The shrink is needed because clear alone keeps the
    // memory.
    m_aPackedCharacters.clear();
    m_aPackedCharacters.shrink_to_fit();
    m_aPackedItems.clear();
    m_aPackedItems.shrink_to_fit();
}

void CGameData::AddHitCount(int index, int count)
{
    if (index < 0 || index >= kHitRateRecords) return;
    // Wraps at 16 bits, so 65535 plus 1 gives 0. A total of 300 is stored low byte first as 44 and
    // 1.
    const auto v = static_cast<std::uint16_t>(HitCount(index) + count);
    m_aHitRate[index][0] = static_cast<std::uint8_t>(v & 0xFF);
    m_aHitRate[index][1] = static_cast<std::uint8_t>(v >> 8);
}

void CGameData::AddHitTicks(int index, std::uint32_t ticks)
{
    if (index < 0 || index >= kHitRateRecords) return;
    // The ticks are the four bytes right after the two-byte count. The sum is unsigned and wraps
    // past 32 bits.
    WriteI32(&m_aHitRate[index][2], static_cast<std::int32_t>(HitTicks(index) + ticks));
}

std::uint16_t CGameData::HitCount(int index) const
{
    if (index < 0 || index >= kHitRateRecords) return 0;
    return platform::LeReader::U16At(m_aHitRate[index], 0);
}

std::uint32_t CGameData::HitTicks(int index) const
{
    if (index < 0 || index >= kHitRateRecords) return 0;
    return static_cast<std::uint32_t>(platform::LeReader::I32At(m_aHitRate[index], 2));
}

void CGameData::ClearHitRates() { std::memset(m_aHitRate, 0, sizeof m_aHitRate); }

// Adds up the bytes read, so 1, 2 and 250 give 253. A missing file and a length of 0 or less also
// give 0, so a caller cannot tell those from a file of zeros.
std::int32_t CGameData::FileByteSum(std::string_view gamePath, std::int32_t length)
{
    if (length <= 0) return 0;
    const auto bytes = ReadLocalFile(gamePath, static_cast<std::size_t>(length));
    if (!bytes) return 0;
    // Unsigned, so a very long sum wraps where a signed one would overflow.
    std::uint32_t sum = 0;
    for (const std::uint8_t b : *bytes) sum += b;
    return static_cast<std::int32_t>(sum);
}
