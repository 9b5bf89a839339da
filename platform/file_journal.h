// Several files of one folder replaced as one. The new contents of all of them are first written to a
// journal file beside them (whole, through ReplaceFileContents, so it exists complete or not at all);
// then each file is replaced; then the journal is removed. A writer killed after the journal exists
// leaves it behind, and the next reader finishes the replacement from it: the files are always all old
// or all new, and each keeps its own format. Every writer and reader of the files holds one lock (the
// caller's) around these calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct JournalEntry {
    std::string name;                  // a file of the journal's folder (no folder part)
    std::vector<std::uint8_t> bytes;   // its new contents
};

// Replaces every file of `entries` in the journal's folder as one. Nothing is written (false, with
// `error`) when any of them may not be replaced (see MayReplace); a failure after the journal exists is
// finished by the next FinishJournal.
bool ReplaceTogether(const std::string& journalPath, const std::vector<JournalEntry>& entries, std::string* error);

// The contents a whole journal at `journalPath` holds for exactly the files `names` (in that order);
// nothing when there is none. Nothing either, with `error` set, when what is there is no such journal
// (damaged, too large, naming other files, or not a regular file); `damaged` tells the caller holding
// the lock that it may remove it.
std::optional<std::vector<JournalEntry>> ReadJournal(const std::string& journalPath, const std::vector<std::string>& names,
                                                     bool* damaged, std::string* error);
// Removes a damaged journal (only a regular file or a link is removed).
void RemoveJournal(const std::string& journalPath);

// Writes the journal's entries to their files and removes the journal. False (the journal kept, so a
// later reader tries again) when a file cannot be written.
bool FinishJournal(const std::string& journalPath, const std::vector<JournalEntry>& entries, std::string* error);

// The largest journal read: the files it carries are small.
inline constexpr std::uint64_t kMaxJournalBytes = 16u << 20;

}  // namespace platform
