/*
 * Checks an object list's order, ownership and passes through what its objects write to a shared
 * log. The fixture inserts logging objects, a test runs a list operation, and the log is compared
 * as a whole, so a missing, extra or misplaced call fails. Walks from the first object to the last
 * check the stored order separately. Destruction is logged too, which shows when the list deletes
 * an object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/render/object_list.h"

namespace {

// Records ticks, draws and deletions into a shared log as "T type/sub", "D type/sub", "~ type/sub".
struct Logged : CDrawObject {
    Logged(int type, int sub, std::vector<std::string>* log) : CDrawObject(type, sub), m_pLog(log) {}
    // The type and sub belong to the base class, which is destroyed after this body, so they can
    // still be read here.
    ~Logged() override { Note("~"); }
    void Tick() override
    {
        Note("T");
        // A nonzero value is copied unchanged, so a test can store 1 or 2; zero leaves the flag as
        // it was.
        if (m_iFinishOnTick) m_bFinished = m_iFinishOnTick;
    }
    void Draw(CGraphicsManager*) override { Note("D"); }
    void Note(const char* what) { m_pLog->push_back(std::string(what) + " " + std::to_string(m_nType) + "/" + std::to_string(m_nSub)); }
    std::vector<std::string>* m_pLog;
    int m_iFinishOnTick = 0;
};

struct ObjectListTest : ::testing::Test {
    // The list takes ownership; the pointer returned is null when the type and sub are already
    // present.
    CDrawObject* Add(int type, int sub) { return list.Insert(std::make_unique<Logged>(type, sub, &log)); }
    std::vector<int> Subs() const
    {
        std::vector<int> subs;
        for (CDrawObject* o = list.First(); o; o = list.Next(o)) subs.push_back(o->m_nSub);
        return subs;
    }
    // Declared before the list so that it is destroyed after it: objects still held at the end of
    // a test write their deletion here.
    std::vector<std::string> log;
    CObjectList list;
};

TEST_F(ObjectListTest, ItemsSortBySubAndUnkeyedOnesKeepTheirOrder)
{
    Add(7, 5);
    Add(7, 3);
    Add(7, 9);
    CDrawObject* const first = Add(7, -1);
    CDrawObject* const second = Add(7, -1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Subs(), (std::vector<int>{3, 5, 9, -1, -1}));
    EXPECT_EQ(list.Last(), second);
    EXPECT_EQ(list.Prev(second), first);
}

TEST_F(ObjectListTest, DuplicateIsDeletedAndTheCallerLearnsIt)
{
    CDrawObject* const old = Add(7, 3);
    CDrawObject* const dup = Add(7, 3);
    EXPECT_EQ(dup, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"~ 7/3"}));   // the new object, deleted at once
    EXPECT_EQ(list.Find(7, 3), old);
    EXPECT_EQ(Subs(), (std::vector<int>{3}));
}

// Read as unsigned, -16 lies near the top of the range, so it ticks after 1000 and is drawn before
// it.
TEST_F(ObjectListTest, TypesCompareUnsignedForTickAndDraw)
{
    Add(1000, 0);
    Add(-16, 0);
    Add(300, 0);
    list.TickAll();
    list.DrawAll(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"T 300/0", "T 1000/0", "T -16/0", "D -16/0", "D 1000/0", "D 300/0"}));
}

TEST_F(ObjectListTest, DrawAllAndDrawHiddenSplitByHiddenFlagInDescendingOrder)
{
    Add(1, 1);
    Add(1, 2)->m_bHidden = 1;
    Add(2, 0)->m_bHidden = 1;
    list.DrawAll(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"D 1/1"}));
    log.clear();
    list.DrawHidden(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"D 2/0", "D 1/2"}));
}

TEST_F(ObjectListTest, FinishedItemsAreDeletedAfterTheWholePass)
{
    static_cast<Logged*>(Add(5, 1))->m_iFinishOnTick = 1;
    Add(5, 2);
    static_cast<Logged*>(Add(5, 3))->m_iFinishOnTick = 2;   // 2 is not "finished"
    list.TickAll();
    EXPECT_EQ(log, (std::vector<std::string>{"T 5/1", "T 5/2", "T 5/3", "~ 5/1"}));
    EXPECT_EQ(Subs(), (std::vector<int>{2, 3}));
}

TEST_F(ObjectListTest, FindGroupsAndClearing)
{
    EXPECT_EQ(list.Find(4, 0), nullptr);
    EXPECT_EQ(list.FindGroup(4), nullptr);   // a missing group is not created by a lookup
    ASSERT_NE(list.NewGroup(4), nullptr);
    EXPECT_EQ(list.NewGroup(4), nullptr);
    Add(4, 1);
    Add(6, 1);
    list.Remove(list.Find(4, 1));
    EXPECT_NE(list.FindGroup(4), nullptr);   // groups stay when they become empty
    EXPECT_EQ(Subs(), (std::vector<int>{1}));
    list.ClearItems();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_NE(list.FindGroup(6), nullptr);
    list.ClearAll();
    EXPECT_EQ(list.FindGroup(6), nullptr);
    // Remove logs the first entry and ClearItems the second; ClearAll finds only empty groups and
    // adds none.
    EXPECT_EQ(log, (std::vector<std::string>{"~ 4/1", "~ 6/1"}));
}

// Type 9 sorts after type 3, so the running pass has yet to reach the new object when it is
// inserted.
TEST_F(ObjectListTest, ObjectInsertedDuringTickIsTickedInThatPass)
{
    struct Spawner : Logged {
        using Logged::Logged;
        void Tick() override
        {
            Logged::Tick();
            if (!m_bSpawned) m_pList->Insert(std::make_unique<Logged>(9, 0, m_pLog));
            m_bSpawned = true;
        }
        CObjectList* m_pList = nullptr;
        bool m_bSpawned = false;
    };
    auto spawner = std::make_unique<Spawner>(3, 0, &log);
    spawner->m_pList = &list;
    list.Insert(std::move(spawner));
    list.TickAll();
    EXPECT_EQ(log, (std::vector<std::string>{"T 3/0", "T 9/0"}));
}

// The log lives outside the inner block, so it can be read once the list is gone.
TEST(ObjectListOwnership, DestructorDeletesWhatTheListStillHolds)
{
    std::vector<std::string> log;
    {
        CObjectList list;
        list.Insert(std::make_unique<Logged>(1, 1, &log));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"~ 1/1"}));
}

}  // namespace
