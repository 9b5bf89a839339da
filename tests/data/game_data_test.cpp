/*
 * Runs CGameData against files that the generator writes into a scratch folder, so the expected
 * values come from the fixture's m_set or from literals in the test. Most tests change or add a
 * file, call Load with the fixture's codec and read the results through members and lookups. Load
 * must come after the files are in place. Tests of saving load a second CGameData, which can know
 * the changes from disk alone. The stage-table test at the end needs no files and fills the table
 * by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "client/data/game_data.h"
#include "client/data/lzh_codec.h"
#include "platform/paths.h"
#include "tests/data/game_data_fixture.h"

namespace {

using namespace datagen;
using gametables::kHitRateRecords;
using testsupport::GameDataTest;

// The fields ApplyTankStats writes, as the battle's tank has them.
struct FakeTank {
    // Set before the call: type n is expected to get the values of row n - 1.
    int m_iType = 0;
    int m_iMaxHp = 0, m_iHp = 0, m_iHpWarn = 0, m_iDefence = 0, m_iTypeDelay = 0, m_iAngleTop = 0;
    int m_iAngleBottom = 0, m_iPowerLimit = 0, m_iMovePerTurn = 0, m_iAngle = 0, m_iShotPower = 0, m_iMovePoints = 0;
    std::uint8_t m_byArmour = 0;
    int m_aiAnimLoops[13] = {};
};

// Receives what ApplyShotStats writes. The team comes from the call's last argument; damage,
// radius and hit bits come from the weapon 1 or weapon 2 columns of the type's row.
struct FakeShell {
    std::uint8_t m_byTeam = 0;
    int m_iDamage = 0, m_iRadius = 0;
    std::uint8_t m_byHitBits = 0;
};

TEST_F(GameDataTest, LoadsTheTablesOfTheContainer)
{
    CGameData data;
    ASSERT_EQ(data.Load(&m_codec), 1);
    EXPECT_EQ(data.m_bLoaded, 1);
    EXPECT_EQ(data.m_iLanguage, 0);
    EXPECT_EQ(data.m_iMapCount, 20);
    EXPECT_STREQ(data.m_aStages[3].data(), "Stage 3");
    // Compares as many bytes as the generator wrote, so m_aCharInfo must be at least that long.
    EXPECT_EQ(0, std::memcmp(data.m_aCharInfo, m_set.charInfo.data(), m_set.charInfo.size()));

    // c4 and c5 squared, c10 = (c9 + 20 c6 + c8) / 5, the others as stored.
    EXPECT_EQ(data.m_aiGameDat[0], 100);
    // The loaded values are already converted: 100 is 10 squared, and 400 in the next entry is 20
    // squared.
    EXPECT_EQ(data.m_aiGameDat[4], 100);
    EXPECT_EQ(data.m_aiGameDat[5], 400);
    // With c9 = 60, c6 = 30 and c8 = 50 this is 710 / 5 = 142.
    EXPECT_EQ(data.m_aiGameDat[10], (60 + 20 * 30 + 50) / 5);
    EXPECT_EQ(data.m_aiGameDat[11], 70);

    // Tank type n is row n - 1; the unpacked tables are wiped again after every read.
    const auto record = data.ReadCharacterRecord(5);
    // The record is held by value, so it stays readable although its table row has been wiped by
    // now.
    EXPECT_EQ(record.hitPoints, m_set.characters[4].hitPoints);
    EXPECT_EQ(record.animLoops, m_set.characters[4].animLoops);
    EXPECT_EQ(record.weapon2HitBits, m_set.characters[4].weapon2HitBits);
    EXPECT_EQ(data.m_aCharacters[4][0], CGameData::kWipeByte);
    // Items are indexed directly, without the minus one used for tank types.
    EXPECT_EQ(data.GetItemPrice(3), m_set.items[3].price);
    EXPECT_EQ(data.m_aItems[3][0], CGameData::kWipeByte);
    // An index with no item gives price 0 instead of a read outside the table.
    EXPECT_EQ(data.GetItemPrice(100), 0);
    // Type 0 would be row -1. It and type 15 give a record with zero hit points.
    EXPECT_EQ(data.ReadCharacterRecord(0).hitPoints, 0);
    EXPECT_EQ(data.ReadCharacterRecord(15).hitPoints, 0);
}

TEST_F(GameDataTest, PackedGameConstantsAreUnpackedWhenGameDatIsNot52Bytes)
{
    // Entry 3 is one of those kept as stored, so 777 must come back unchanged; entries 4, 5 and 10
    // would be converted.
    m_set.gameConstants[3] = 777;
    m_set.packedGameConstants = true;
    std::string error;
    ASSERT_TRUE(WriteGameDataFiles(m_dir.path(), m_set, &error)) << error;
    // The size of game.dat tells the two forms apart. Were the packed file 52 bytes long, the test
    // would not reach the unpacking path.
    ASSERT_NE(Read("game.dat").size(), 52u);
    CGameData data;
    ASSERT_EQ(data.Load(&m_codec), 1);
    EXPECT_EQ(data.m_aiGameDat[3], 777);
}

TEST_F(GameDataTest, TankAndShotStatsComeFromTheTypesRow)
{
    CGameData data;
    ASSERT_EQ(data.Load(&m_codec), 1);
    // Type 1 follows the common rule for the warning level, type 12 has its own.
    for (const int type : {1, 12}) {
        const auto& row = m_set.characters[static_cast<std::size_t>(type - 1)];
        FakeTank tank;
        tank.m_iType = type;
        data.ApplyTankStats(tank);
        EXPECT_EQ(tank.m_iMaxHp, row.hitPoints);
        // The current points are set to the negated maximum: a row with 1000 hit points gives
        // m_iMaxHp 1000 and m_iHp -1000.
        EXPECT_EQ(tank.m_iHp, -row.hitPoints);
        // For 1000 hit points the warning level is 300, but 500 for type 12. The product is taken
        // before the division, so small values are not rounded to zero early.
        EXPECT_EQ(tank.m_iHpWarn, type == 12 ? row.hitPoints / 2 : row.hitPoints * 3 / 10);
        // The starting angle is the middle of the allowed range; integer division drops a half, so
        // 10 and 75 give 42.
        EXPECT_EQ(tank.m_iAngle, (row.angleTop + row.angleBottom) / 2);
        EXPECT_EQ(tank.m_iShotPower, row.powerLimit);
        EXPECT_EQ(tank.m_iMovePoints, row.movePerTurn);
        EXPECT_EQ(tank.m_iTypeDelay, row.turnDelay);
        EXPECT_EQ(tank.m_byArmour, row.armour);
        // Index 12 is the last of the 13 loop counts, so a copy that stops short shows here.
        EXPECT_EQ(tank.m_aiAnimLoops[12], row.animLoops[12]);
    }
    for (const int type : {3, 9}) {
        const auto& row = m_set.characters[static_cast<std::size_t>(type - 1)];
        FakeShell first;
        // A third argument of 1 selects the weapon 1 columns, 0 the weapon 2 columns.
        data.ApplyShotStats(first, type, 1, 5);
        EXPECT_EQ(first.m_byTeam, 5);
        EXPECT_EQ(first.m_iDamage, row.weapon1Damage);
        EXPECT_EQ(first.m_iRadius, row.weapon1Radius);
        EXPECT_EQ(first.m_byHitBits, row.weapon1HitBits);
        FakeShell second;
        data.ApplyShotStats(second, type, 0, 2);
        // Type 9 does half damage with weapon 2, rounded down: 25 becomes 12. Its weapon 1 damage
        // and its radii are not halved.
        EXPECT_EQ(second.m_iDamage, type == 9 ? row.weapon2Damage / 2 : row.weapon2Damage);
        EXPECT_EQ(second.m_iRadius, row.weapon2Radius);
        EXPECT_EQ(second.m_byHitBits, row.weapon2HitBits);
    }
}

// Hit-rate table of a few records and the files that hold it.
Bytes SomeHitRates() { return HitRateTable({{0, 3, 1000}, {10, 7, 123456}, {999, 65535, 0xFFFFFFFFu}}); }

// Load must return 1 in all these cases: absent or damaged player files fall back to defaults or
// empty tables and do not make loading fail.
TEST_F(GameDataTest, EdgeCasesOfThePlayerFiles)
{
    struct Case {
        const char* name;
        // Runs after the generator's files are written, so it can add player files or overwrite
        // required ones.
        std::function<void(GameDataTest&)> prepare;
        std::function<void(CGameData&, GameDataTest&)> check;
    };
    const Case cases[] = {
        {"no random.dat: options 1, 0, 1, 1",
         [](GameDataTest&) {},
         [](CGameData& d, GameDataTest&) {
             EXPECT_EQ(d.m_iOptVibration, 1);
             EXPECT_EQ(d.m_iOptTeamColour, 0);
             EXPECT_EQ(d.m_iOptMusic, 1);
             EXPECT_EQ(d.m_iOptEffects, 1);
         }},
        {"random.dat in the current form",
         [](GameDataTest& t) { t.Write("random.dat", BuildRandomDat({0, 1, 0, 1, "player01"})); },
         [](CGameData& d, GameDataTest&) {
             // The first three options are the opposite of the defaults, so a file that was
             // ignored would be noticed.
             EXPECT_EQ(d.m_iOptVibration, 0);
             EXPECT_EQ(d.m_iOptTeamColour, 1);
             EXPECT_EQ(d.m_iOptMusic, 0);
             EXPECT_EQ(d.m_iOptEffects, 1);
             EXPECT_STREQ(d.m_szOptionOwner, "player01");
         }},
        {"random.dat in the old form: a blank owner",
         [](GameDataTest& t) { t.Write("random.dat", BuildOldRandomDat({5, 1, 0, 0, "ignored"})); },
         [](CGameData& d, GameDataTest&) {
             // The value 5 comes back as it is; options are not reduced to 0 or 1.
             EXPECT_EQ(d.m_iOptVibration, 5);
             EXPECT_EQ(d.m_iOptTeamColour, 1);
             EXPECT_EQ(d.m_iOptMusic, 0);
             EXPECT_STREQ(d.m_szOptionOwner, " ");
         }},
        {"random.dat with a packed size past its end",
         [](GameDataTest& t) {
             Bytes b = BuildRandomDat({1, 1, 1, 1, "abc"});
             // Bytes 20 to 23 hold the packed size, low byte first, here 0x7FFFFFFF. The reader
             // has to limit it to the bytes present and still find the owner.
             b[20] = 0xFF, b[21] = 0xFF, b[22] = 0xFF, b[23] = 0x7F;
             t.Write("random.dat", b);
         },
         [](CGameData& d, GameDataTest&) { EXPECT_STREQ(d.m_szOptionOwner, "abc"); }},
        {"hit rates with their check bytes load",
         [](GameDataTest& t) {
             t.Write("hitrate.dat", BuildHitRateDat(SomeHitRates()));
             // The sums are taken over the plain table, before BuildHitRateDat turns it into the
             // file.
             t.Write("hitrate.chk", BuildHitRateChk(HitRateSums(SomeHitRates())));
         },
         [](CGameData& d, GameDataTest&) {
             EXPECT_EQ(d.HitCount(10), 7);
             EXPECT_EQ(d.HitTicks(10), 123456u);
             // Ticks use the full unsigned 32-bit range, and 999 shows that high record numbers
             // are reachable.
             EXPECT_EQ(d.HitTicks(999), 0xFFFFFFFFu);
         }},
        {"a bad hitrate.chk byte 10 zeroes all records",
         [](GameDataTest& t) {
             Bytes sums = HitRateSums(SomeHitRates());
             // Flipping the lowest bit is certain to change the byte, so exactly one sum
             // disagrees.
             sums[10] ^= 1;
             t.Write("hitrate.dat", BuildHitRateDat(SomeHitRates()));
             t.Write("hitrate.chk", BuildHitRateChk(sums));
         },
         [](CGameData& d, GameDataTest&) {
             // The OR is zero just when both count and ticks are zero, which checks the two in one
             // comparison.
             for (int i = 0; i < kHitRateRecords; ++i) ASSERT_EQ(d.HitCount(i) | d.HitTicks(i), 0u) << i;
         }},
        {"no hitrate.chk zeroes the table",
         [](GameDataTest& t) { t.Write("hitrate.dat", BuildHitRateDat(SomeHitRates())); },
         [](CGameData& d, GameDataTest&) { EXPECT_EQ(d.HitCount(0), 0); }},
        {"exid.dat entries up to the first empty one",
         [](GameDataTest& t) { t.Write("exid.dat", BuildExcludedList({"alice", "bob", "", "carol"})); },
         [](CGameData& d, GameDataTest&) {
             // The empty third entry ends the list, so "carol" behind it is neither counted nor
             // found.
             EXPECT_EQ(d.m_iExcludedCount, 2);
             // Positions are 1-based, which leaves 0 free to mean "not found".
             EXPECT_EQ(d.FindExcludedId("bob"), 2);
             EXPECT_EQ(d.FindExcludedId("carol"), 0);
         }},
        {"hostile container lengths and stage count stay inside their tables",
         [](GameDataTest& t) {
             Bytes c = t.Read("newlobby_cha.i16");
             // Sets the four lengths at offsets 500, 504, 508 and 512 to the largest positive
             // 32-bit value.
             for (int k = 0; k < 4; ++k) gametables::WriteI32(&c[500 + 4 * static_cast<std::size_t>(k)], 0x7FFFFFFF);
             // The multiplication repeats the key byte in all four bytes: 0x5A gives 0x5A5A5A5A.
             // XORing with it makes the reader decode the stored number as 0x7FFFFFF0.
             const std::uint32_t key = 0x01010101u * t.m_set.keys[1];
             gametables::WriteI32(&c[3000], static_cast<std::int32_t>(0x7FFFFFF0u ^ key));
             // Cuts the container to 4000 bytes, so the lengths also promise far more than the
             // file has.
             t.Write("newlobby_cha.i16", Bytes(c.begin(), c.begin() + 4000));
             // A stage file of nothing but ones has no zero byte to end a name.
             t.Write("stage.dat", Bytes(100000, 1));
         },
         [](CGameData& d, GameDataTest&) {
             EXPECT_EQ(d.m_bLoaded, 1);
             EXPECT_GE(d.m_iMapCount, 0);
             EXPECT_LE(d.m_iMapCount, CGameData::kMaxStageCount);
             // The table keeps at least one record more than the count, so the index m_iMapCount
             // itself is valid.
             EXPECT_GE(d.m_aStages.size(), static_cast<std::size_t>(d.m_iMapCount) + 1);
             EXPECT_LE(d.m_aPackedCharacters.size(), gametables::kBlockCapacity);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called again for each case to restore the generator's files; the last case damages two
        // of them. A case placed after it would otherwise load that damage.
        SetUp();
        c.prepare(*this);
        CGameData data;
        ASSERT_EQ(data.Load(&m_codec), 1);
        c.check(data, *this);
        // SetUp does not replace these player files, so they must go, or the next case would see
        // them.
        for (const char* name : {"random.dat", "hitrate.dat", "hitrate.chk", "exid.dat"}) std::filesystem::remove(m_dir / name);
    }
}

TEST_F(GameDataTest, AnyMissingRequiredFileLeavesTheDataNotLoaded)
{
    for (const char* name : {"newlobby_cha.i16", "charinfo.dat", "character.dat", "item.dat", "stage.dat", "game.dat"}) {
        SCOPED_TRACE(name);
        std::string error;
        // Puts back the file removed in the previous round, so that just one is missing at a time.
        ASSERT_TRUE(WriteGameDataFiles(m_dir.path(), m_set, &error)) << error;
        std::filesystem::remove(m_dir / name);
        CGameData data;
        EXPECT_EQ(data.Load(&m_codec), 0);
        EXPECT_EQ(data.m_bLoaded, 0);
    }
}

TEST_F(GameDataTest, TogglingANameTwiceRestoresTheIgnoreList)
{
    Write("exid.dat", BuildExcludedList({"alice", "bob"}));
    CGameData data;
    ASSERT_EQ(data.Load(&m_codec), 1);
    const Bytes before = Read("exid.dat");

    EXPECT_EQ(data.ToggleExcludedId("carol"), CGameData::kExcludedAdded);
    EXPECT_EQ(data.m_iExcludedCount, 3);
    // A new name goes to the end of the list: position 3 after two entries.
    EXPECT_EQ(data.FindExcludedId("carol"), 3);
    {
        // A second object has to read the list from disk, which proves that the toggle saved it.
        CGameData reread;
        ASSERT_EQ(reread.Load(&m_codec), 1);
        EXPECT_EQ(reread.FindExcludedId("carol"), 3);
    }
    EXPECT_EQ(data.ToggleExcludedId("carol"), CGameData::kExcludedRemoved);
    EXPECT_EQ(data.m_iExcludedCount, 2);
    EXPECT_EQ(data.FindExcludedId("carol"), 0);
    // Compares the unpacked lists, since equal contents are what counts and not equal packed
    // bytes.
    EXPECT_EQ(m_codec.Decompress(Read("exid.dat"), 1300), m_codec.Decompress(before, 1300));

    // Removing the first entry moves the later ones up; a name is cut at its first blank.
    EXPECT_EQ(data.ToggleExcludedId("alice and more"), CGameData::kExcludedRemoved);
    EXPECT_EQ(data.FindExcludedId("bob"), 1);
    EXPECT_EQ(data.FindExcludedId("bob "), 1);
    // A lookup needs the whole name; the beginning of an entry is not enough.
    EXPECT_EQ(data.FindExcludedId("bo"), 0);
}

TEST_F(GameDataTest, AFullIgnoreListDoesNotReportAdded)
{
    std::vector<std::string> ids;
    // Fills the list to its limit of 100 with id0 to id99.
    for (int i = 0; i < 100; ++i) ids.push_back("id" + std::to_string(i));
    Write("exid.dat", BuildExcludedList(ids));
    CGameData data;
    ASSERT_EQ(data.Load(&m_codec), 1);
    ASSERT_EQ(data.m_iExcludedCount, 100);
    const Bytes before = Read("exid.dat");
    EXPECT_EQ(data.ToggleExcludedId("newcomer"), CGameData::kExcludedListFull);
    EXPECT_EQ(data.m_iExcludedCount, 100);
    EXPECT_EQ(data.FindExcludedId("newcomer"), 0);
    // A refused name must not cause a rewrite that changes the file.
    EXPECT_EQ(Read("exid.dat"), before);
    // Removal still works on a full list, so the search has to come before the check for room.
    EXPECT_EQ(data.ToggleExcludedId("id99"), CGameData::kExcludedRemoved);
}

TEST_F(GameDataTest, FriendNamesMatchAsAWholeWordOrAFullName)
{
    // The last list holds the friends. Its empty middle entry must not match every name, nor hide
    // the entry behind it.
    Write("macro.dat", BuildMacroFile("hello", {"m1"}, {"abc", "", "twelvecharsX"}));
    Write("addmacro.dat", BuildAddMacroFile({"zed"}));
    CGameData data;
    ASSERT_EQ(data.Load(&m_codec), 1);
    EXPECT_EQ(data.IsFriendName("abc"), 1);
    EXPECT_EQ(data.IsFriendName("abc and more words"), 1);
    // "abc" matches when the text ends or a blank follows, so a longer word with the same start is
    // refused.
    EXPECT_EQ(data.IsFriendName("abcd"), 0);
    EXPECT_EQ(data.IsFriendName("ab"), 0);
    EXPECT_EQ(data.IsFriendName("twelvecharsXY"), 1);   // a 12-byte name needs no separator
    // Friends from addmacro.dat are searched as well as those from macro.dat.
    EXPECT_EQ(data.IsFriendName("zed"), 1);
    EXPECT_EQ(data.IsFriendName(""), 0);
    EXPECT_STREQ(data.m_aOptionText[0], "hello");
    EXPECT_STREQ(data.m_aOptionText[1], "m1");
}

TEST_F(GameDataTest, SavedMacrosOptionsAndHitRatesLoadAgain)
{
    {
        CGameData data;
        ASSERT_EQ(data.Load(&m_codec), 1);
        std::strcpy(data.m_aOptionText[2], "macro two");
        std::strcpy(data.m_aAddMacro[9], "lastfriend");
        data.m_iOptMusic = 0;
        data.m_iOptTeamColour = 1;
        // Stores the options and the owner together with the macro texts, as the second load
        // shows.
        data.SaveMacros("owner42");
        data.AddHitCount(7, 2);
        data.AddHitTicks(7, 5000);
        data.AddHitCount(8, 70000);   // the 16-bit count wraps
        // Must leave a matching hitrate.chk too, because Load zeroes the table without one.
        data.SaveHitRates();
        EXPECT_TRUE(data.m_aPackedCharacters.empty());
    }
    CGameData data;
    ASSERT_EQ(data.Load(&m_codec), 1);
    EXPECT_STREQ(data.m_aOptionText[2], "macro two");
    EXPECT_STREQ(data.m_aAddMacro[9], "lastfriend");
    EXPECT_EQ(data.m_iOptMusic, 0);
    EXPECT_EQ(data.m_iOptTeamColour, 1);
    EXPECT_STREQ(data.m_szOptionOwner, "owner42");
    EXPECT_EQ(data.HitCount(7), 2);
    EXPECT_EQ(data.HitTicks(7), 5000u);
    // 70000 - 65536 = 4464 is what remains in 16 bits.
    EXPECT_EQ(data.HitCount(8), static_cast<std::uint16_t>(70000));
}

TEST_F(GameDataTest, FileByteSumAddsUnsignedBytes)
{
    Write("stage00000f.i16", Bytes{1, 2, 0xFF, 0x80, 9});
    // The limit of 4 leaves out the 9: 1 + 2 + 255 + 128 = 386. Signed bytes would give -126.
    EXPECT_EQ(CGameData::FileByteSum("stage00000f.i16", 4), 1 + 2 + 0xFF + 0x80);
    // A limit beyond the end stops at the end of the file, here with 395.
    EXPECT_EQ(CGameData::FileByteSum("stage00000f.i16", 1000), 1 + 2 + 0xFF + 0x80 + 9);
    EXPECT_EQ(CGameData::FileByteSum("stage00000f.i16", 0), 0);
    EXPECT_EQ(CGameData::FileByteSum("missing.i16", 10), 0);
}

}  // namespace

namespace {

// The room writes its map list over the stage table; every reader of a stage name or of the map count
// stays inside the records the table holds.
TEST(StageTableTest, MapListIsWrittenWholeAndReadBounded)
{
    CGameData data;
    // Three records are too few for the five names below, so SetMapList has to enlarge the table.
    data.m_aStages.resize(3);
    const std::string_view names[] = {"Random", "A 33-byte name that fills it all.", "C", "D", "E"};
    // sizeof counts the closing zero, so the name itself has 33 characters and leaves no room for
    // one in its record.
    static_assert(sizeof "A 33-byte name that fills it all." == 34);
    data.SetMapList(names);
    EXPECT_EQ(data.m_iMapCount, 5);
    EXPECT_GE(data.m_aStages.size(), 6u) << "the table grows";
    EXPECT_EQ(data.StageName(1), names[1]);
    EXPECT_EQ(data.StageName(4), "E");
    EXPECT_EQ(data.MapCountInTable(), 5);

    data.m_iMapCount = 1000;   // a writer that knows of more maps than the table holds
    // The raw count stays 1000; MapCountInTable limits it to the records present, and a negative
    // count to 0.
    EXPECT_EQ(data.MapCountInTable(), static_cast<int>(data.m_aStages.size()));
    data.m_iMapCount = -3;
    EXPECT_EQ(data.MapCountInTable(), 0);

    // An index on either side of the table gives an empty name.
    EXPECT_TRUE(data.StageName(-1).empty());
    EXPECT_TRUE(data.StageName(static_cast<int>(data.m_aStages.size())).empty());
    data.m_aStages[2].fill('x');   // a record of stage.dat with no zero in it
    // Without a zero the name ends at the record's edge and does not run into the next one.
    EXPECT_EQ(data.StageName(2).size(), gametables::kStageRecordSize);
}

}  // namespace
