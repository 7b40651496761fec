/*
 * Applies several file replacements and removals to a board directory as one change, with the
 * rename of a journal as the moment of decision. Staged changes gather in staged_ while their new
 * bytes already lie on disk beside the targets; commit() journals them when there are several,
 * then moves and removes. The constructor first runs finish_interrupted_commit, which carries out
 * a journal it finds and clears leftover new files. journal_text and parse_journal share one
 * format and must change together.
 */
#include "sim/state/directory_commit.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "sim/state/board_directory.h"
#include "sim/state/board_file.h"
#include "sim/state/fault_record.h"
#include "sim/state/file_io.h"
#include "sim/state/flash_image_file.h"
#include "sim/state/located_file.h"
#include "sim/state/located_json.h"
#include "sim/state/running_state_file.h"
#include "sim/state/staged_capsule_file.h"

namespace sim {
namespace {

using nlohmann::json;

// Every file of the directory that a commit writes.
constexpr std::array kCommittedFiles{kStateFileName,       kRunningStateFileName, kFlashImageFileName,
                                     kFaultRecordFileName, kBoardFileName,        kStagedCapsuleFileName};

constexpr const char *kVersionKey = "version";
constexpr const char *kFilesKey = "files";
constexpr const char *kWrittenKey = "new";
constexpr const char *kTargetKey = "target";
// Written into each journal and compared when one is read, so a journal with another number is
// refused and not carried out.
constexpr int kJournalVersion = 1;
// The document, the files array, a file object.
constexpr std::size_t kJournalDepth = 3;

// A file replaced by the new one beside it; with no new file, removed.
struct JournalEntry {
  std::filesystem::path written;
  std::filesystem::path target;
};

// A removal is written as an object without "new". parse_journal tells it from a replacement by
// that missing key alone.
std::string journal_text(const std::vector<JournalEntry> &entries) {
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  for (const JournalEntry &entry : entries) {
    if (entry.written.empty()) {
      files.push_back({{kTargetKey, entry.target.string()}});
    } else {
      files.push_back({{kWrittenKey, entry.written.string()}, {kTargetKey, entry.target.string()}});
    }
  }
  return nlohmann::ordered_json{{kVersionKey, kJournalVersion}, {kFilesKey, files}}.dump(2) + "\n";
}

std::filesystem::path new_file_beside(const std::filesystem::path &target) {
  std::filesystem::path written = target;
  // The suffix is added to the file name itself; the / operator would name a file inside the
  // target. write_new_file forms its name in the same way, and parse_journal compares against this
  // one, so the two must agree.
  written += kNewFileSuffix;
  return written;
}

// The files a commit may replace: each of the directory's files, or the
// file its symbolic link names.
std::vector<std::filesystem::path> committed_targets(const std::filesystem::path &directory) {
  std::vector<std::filesystem::path> targets;
  for (std::string_view name : kCommittedFiles) targets.push_back(replaced_file(directory / name));
  return targets;
}

// A journal names only the directory's own files and the new files beside
// them, so that no journal can move any other file.
std::vector<JournalEntry> parse_journal(std::string_view text,
                                        const std::vector<std::filesystem::path> &targets) {
  const LocatedJson document(text, kJournalDepth);
  const json &root = document.value();
  // The object test comes first because value() throws the library's own error on anything else. A
  // missing version becomes null, which differs from the number and is refused as well.
  if (!root.is_object() || root.value(kVersionKey, json()) != kJournalVersion)
    throw LineError(1, "not a commit journal of version " + std::to_string(kJournalVersion));
  // value() returns a copy, which this const reference keeps alive to the end of the function.
  const json &files = root.value(kFilesKey, json());
  if (!files.is_array()) throw LineError(1, "the journal has no array \"files\"");
  std::vector<JournalEntry> entries;
  for (std::size_t index = 0; index < files.size(); ++index) {
    const json &file = files[index];
    // Only a missing key means removal. An entry with "new" set to null has the key, so it counts
    // as a replacement and is refused below for not holding a string.
    const bool removed = file.is_object() && !file.contains(kWrittenKey);
    if (!file.is_object() || (!removed && !file.value(kWrittenKey, json()).is_string()) ||
        !file.value(kTargetKey, json()).is_string()) {
      throw LineError(document.line_of(json::json_pointer("/files/" + std::to_string(index))),
                      "a file must have the string \"target\", and \"new\" unless it is removed");
    }
    JournalEntry entry{removed ? std::string() : file[kWrittenKey].get<std::string>(),
                       file[kTargetKey].get<std::string>()};
    if (std::find(targets.begin(), targets.end(), entry.target) == targets.end() ||
        (!removed && entry.written != new_file_beside(entry.target))) {
      throw LineError(document.line_of(json::json_pointer("/files/" + std::to_string(index))),
                      "the file " + entry.target.string() + " is not one of the board directory's");
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The new file a write of each of the directory's files leaves beside it.
std::vector<std::filesystem::path> possible_new_files(const std::filesystem::path &directory) {
  // The journal is not one of kCommittedFiles, so the new file of its own write has to be added
  // here.
  std::vector<std::filesystem::path> files{new_file_beside(directory / kCommitJournalFileName)};
  for (const std::filesystem::path &target : committed_targets(directory))
    files.push_back(new_file_beside(target));
  return files;
}

// Looks at the name itself and does not follow a symbolic link, so a link whose target is gone
// still counts as there. A lookup that fails counts as not there and throws nothing.
bool is_there(const std::filesystem::path &file) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(file, error));
}

}  // namespace

// The lock is kept by reference and must outlive this object. Clean-up comes before any staging
// because it deletes new files beside the targets; a second DirectoryCommit made for the same
// directory would delete those the first has staged.
DirectoryCommit::DirectoryCommit(const BoardDirectoryLock &lock) : lock_(lock) {
  finish_interrupted_commit(lock.directory());
}

DirectoryCommit::~DirectoryCommit() {
  for (const Staged &staged : staged_) {
    if (staged.written.empty()) continue;
    // The overload with an error code reports a failure without throwing, as a destructor needs.
    std::error_code ignored;
    std::filesystem::remove(staged.written, ignored);
  }
}

namespace {

// Refuses a name outside kCommittedFiles as a programming error. A journal naming such a file
// would later be refused by parse_journal.
std::filesystem::path committed_file(const std::filesystem::path &directory, std::string_view name) {
  if (std::find(kCommittedFiles.begin(), kCommittedFiles.end(), name) == kCommittedFiles.end())
    throw std::logic_error(std::string(name) + " is not one of the board directory's files");
  return directory / name;
}

}  // namespace

// Keeps one entry for each target, the latest. Two writes of one file use the same new file name,
// so with two entries the first move would take the file away and the second would find nothing to
// move.
void DirectoryCommit::replace_staged(Staged staged) {
  const auto same = std::find_if(staged_.begin(), staged_.end(),
                                 [&](const Staged &each) { return each.target == staged.target; });
  if (same != staged_.end()) staged_.erase(same);
  staged_.push_back(std::move(staged));
}

void DirectoryCommit::stage(std::string_view name, std::string_view bytes) {
  const std::filesystem::path file = committed_file(directory(), name);
  replace_staged({write_new_file(file, bytes), replaced_file(file)});
}

void DirectoryCommit::remove(std::string_view name) {
  const std::filesystem::path file = committed_file(directory(), name);
  if (!is_there(file)) return;
  replace_staged({{}, replaced_file(file)});
}

void DirectoryCommit::on_commit(std::function<void()> done) { done_.push_back(std::move(done)); }

void DirectoryCommit::commit() {
  // One rename or one removal is already whole by itself. Removals count too: one replacement and
  // one removal make 2 entries and get a journal.
  if (staged_.size() > 1) {
    std::vector<JournalEntry> entries;
    for (const Staged &staged : staged_) entries.push_back({staged.written, staged.target});
    // The change stands from this rename on.
    replace_file(directory() / kCommitJournalFileName, journal_text(entries));
    // The journal's rename must reach the disk before any target is touched. Otherwise a power
    // loss could keep some of the later renames and lose the journal that explains them.
    sync_directory(directory());
  }
  if (!staged_.empty()) {
    for (const Staged &staged : staged_) {
      if (staged.written.empty()) {
        remove_if_present(staged.target);
      } else {
        move_over(staged.written, staged.target);
      }
    }
    staged_.clear();
    // The renames and removals are flushed before the journal goes, so that the journal cannot
    // vanish from the disk while a change it names is not there yet. After a single change there
    // is no journal, which remove_if_present accepts.
    sync_directory(directory());
    remove_if_present(directory() / kCommitJournalFileName);
  }
  // The list is taken out first, so each callback runs for one commit only, and one that calls
  // on_commit() registers for the next. Callbacks run even when nothing was staged.
  for (const std::function<void()> &done : std::exchange(done_, {})) done();
}

// Only asks whether names exist and changes nothing in the directory.
bool has_interrupted_commit(const std::filesystem::path &directory) {
  if (is_there(directory / kCommitJournalFileName)) return true;
  const std::vector<std::filesystem::path> files = possible_new_files(directory);
  return std::any_of(files.begin(), files.end(), is_there);
}

void finish_interrupted_commit(const std::filesystem::path &directory) {
  const std::filesystem::path journal = directory / kCommitJournalFileName;
  const std::vector<std::filesystem::path> targets = committed_targets(directory);
  // The empty optional stands for no journal, which differs from a journal with an empty list. A
  // journal that is refused throws here, before anything is moved or removed.
  const std::optional<std::vector<JournalEntry>> entries = parse_located_file(
      journal, [&](std::string_view text) { return std::optional(parse_journal(text, targets)); },
      std::optional<std::vector<JournalEntry>>{});
  if (entries) {
    // The files still beside their targets are those the interrupted
    // program had not renamed yet.
    for (const JournalEntry &entry : *entries) {
      if (entry.written.empty()) {
        remove_if_present(entry.target);
      } else if (is_there(entry.written)) {
        move_over(entry.written, entry.target);
      }
    }
    // Flushed before the journal is removed, in the same order as in commit().
    sync_directory(directory);
    remove_if_present(journal);
  }
  // Runs with or without a journal, and must come after the moves: until then these files may hold
  // the only copy of the bytes the journal promises.
  for (const std::filesystem::path &file : possible_new_files(directory)) remove_if_present(file);
}

}  // namespace sim
