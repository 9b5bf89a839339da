/*
 * Builds the ranking as one sorted table and cuts message bodies out of it. RankingTable has to
 * run first, because the page functions find a name in the table they are given and rely on its
 * order. They differ only in the index they start from and in the direction of the page; Rows does
 * the cutting for them. Nothing is kept between calls.
 */
#include "tools/testpeer/lib/peer_ranking.h"

#include <algorithm>
#include <array>

namespace gamepeer {

namespace {

constexpr int kPageRows = 15;

// Forty demo players: almost three pages.
constexpr std::array<const char*, 40> kDemoPlayers = {
    "Ashgrove", "Bramble", "Cinder",  "Dunmore", "Eskerly", "Fenwick", "Gorse",    "Hollin",
    "Ivybank",  "Juniper", "Kestrel", "Larkin",  "Moorcap", "Nettle",  "Oakheart", "Pebble",
    "Quarry",   "Rowan",   "Sedge",   "Thistle", "Umber",   "Vetch",   "Willow",   "Yarrow",
    "Alder",    "Bracken", "Clover",  "Dogrose", "Elmwood", "Foxglove", "Gravel",  "Heather",
    "Islay",    "Jasper",  "Knoll",   "Linden",  "Mallow",  "Nutmeg",  "Osier",    "Pippin",
};
constexpr std::int32_t kTopScore = 160000;
// The fortieth demo player gets 160000 - 39 * 3700 = 15700, so the demo scores all stay above the
// lowest grade score.
constexpr std::int32_t kScoreStep = 3700;
// The scores of the grades the ranking's date line shows, highest grade first.
constexpr std::array<std::int32_t, 5> kGradeScores = {120000, 80000, 50000, 25000, 10000};

// Starts at the top grade and goes down one for each score missed: 60000 misses 120000 and 80000
// but reaches 50000, which gives 10. A score below 10000 misses all five and gets 7.
std::uint8_t GradeOf(std::int32_t score)
{
    std::uint8_t grade = 12;
    for (const std::int32_t needed : kGradeScores) {
        if (score >= needed) return grade;
        --grade;
    }
    return grade;
}

// Gives the first match, so when two rows share a name the better placed one is found; -1 when
// there is none.
std::ptrdiff_t IndexOf(const std::vector<RankingRow>& table, const std::string& name)
{
    const auto it = std::find_if(table.begin(), table.end(), [&](const RankingRow& r) { return r.name == name; });
    return it == table.end() ? -1 : it - table.begin();
}

// A `first` at or past the end gives an empty body, not an encoded page of no rows. With
// `nearestLast` the page is turned around after it is cut, so its lowest placed row comes first.
Body Rows(const std::vector<RankingRow>& table, std::size_t first, bool nearestLast)
{
    std::vector<RankingRow> rows;
    for (std::size_t i = first; i < table.size() && rows.size() < kPageRows; ++i) rows.push_back(table[i]);
    if (rows.empty()) return {};
    if (nearestLast) std::reverse(rows.begin(), rows.end());
    return RankingBody(rows);
}

}  // namespace

std::vector<RankingRow> RankingTable(const std::vector<RankingRow>& online)
{
    std::vector<RankingRow> table;
    std::int32_t score = kTopScore;
    for (const char* name : kDemoPlayers) {
        table.push_back({name, score, GradeOf(score)});
        score -= kScoreStep;
    }
    for (RankingRow row : online) {
        // The caller's mark is replaced here and its place below, so only the other fields of an
        // online row count.
        row.mark = GradeOf(row.score);
        table.push_back(row);
    }
    // The sort is stable, so on equal scores a demo player stays ahead of an online one and online
    // players keep their order. Equal scores still get different places.
    std::stable_sort(table.begin(), table.end(), [](const RankingRow& a, const RankingRow& b) { return a.score > b.score; });
    for (std::size_t i = 0; i < table.size(); ++i) table[i].place = static_cast<std::int32_t>(i + 1);
    return table;
}

Body RankingFrom(const std::vector<RankingRow>& table, const std::string& name)
{
    const std::ptrdiff_t at = IndexOf(table, name);
    return at < 0 ? Body{} : Rows(table, static_cast<std::size_t>(at), false);
}

Body RankingAfter(const std::vector<RankingRow>& table, const std::string& name)
{
    if (name.empty()) return Rows(table, 0, false);
    const std::ptrdiff_t at = IndexOf(table, name);
    return at < 0 ? Body{} : Rows(table, static_cast<std::size_t>(at) + 1, false);
}

Body RankingBefore(const std::vector<RankingRow>& table, const std::string& name)
{
    const std::ptrdiff_t at = IndexOf(table, name);
    // Index 20 starts the page at 5 and sends rows 19 down to 5. Index 4 would start at -11 and is
    // raised to 0, which gives the whole first page, the named player included; a name not found,
    // at -1, ends up there too.
    const std::ptrdiff_t first = std::max<std::ptrdiff_t>(0, at - kPageRows);
    return Rows(table, static_cast<std::size_t>(first), true);
}

Body RankDateBody(const BoardStamp& now)
{
    BodyBuilder b;
    b->PutU8(now.month);
    b->PutU8(now.day);
    // The count comes from the same table GradeOf uses, so the scores sent agree with the marks in
    // the rows.
    b->PutU8(static_cast<std::uint8_t>(kGradeScores.size()));
    for (const std::int32_t score : kGradeScores) b->PutI32(score);
    return b.Take();
}

}  // namespace gamepeer
