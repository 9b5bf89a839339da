// The replay of a kept playtest: each client's record (clientN.rec in the kept folder) is replayed by its
// program, and the digests the replays print (each shot's and each battle's end) are compared with those
// the clients printed in the game (clientN.log beside the records).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A kept client's lines (clientN.log) longer than this are not read: a game prints a few hundred bytes.
inline constexpr std::uint64_t kMaxKeptLinesBytes = std::uint64_t{16} << 20;

std::filesystem::path KeptRecordPath(const std::filesystem::path& folder, int client);
std::filesystem::path KeptLinesPath(const std::filesystem::path& folder, int client);

// The "digest SHOT HEX" and "digest end HEX" lines among `lines`, in order.
std::vector<std::string> DigestLines(const std::vector<std::string>& lines);

// The first difference between a client's kept digests and its replay's, as the playtest reports it
// ("client C, shot S: ...", or "client C, the end of game K: ..." for a battle's end digest); empty when
// they are the same.
std::string FirstDigestDifference(int client, const std::vector<std::string>& kept,
                                  const std::vector<std::string>& replayed);

// Replays every kept client of `folder` with the programs of `binDir` (empty: beside this program).
// Prints "replay: N clients, S shots, digests match the kept game" (0), or the client and first shot
// (or battle's end) whose digest differs, or why a client's replay failed or went another way (1); 2 when
// there is nothing to replay or a kept record or log cannot be read (missing, not a regular file, a link,
// too large, or a record that is no whole record), named with its reason.
int ReplayKeptGame(const std::string& folder, const std::string& binDir, std::FILE* out);
