/*
 * Answers the API's requests about the simulated board and keeps its directory up to date. The
 * operations reach the process-wide sim::board() and the sensor history under mutex_. One that
 * changes the board takes the directory's lock first and mutex_ second, makes the change, then
 * saves through save_locked; the plain reads take mutex_ alone. The firmware requests run a child
 * process on the same directory with mutex_ held. resets_seen_ counts the resets already saved,
 * which is how tick() notices a new one.
 */
#include "tools/serve/board_service.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>

#include "sim/board/board.h"
#include "sim/state/board_directory.h"
#include "sim/state/directory_commit.h"
#include "tools/serve/flash_tool.h"
#include "tools/text/reset_text.h"

namespace tool::serve {

namespace {

// Five minutes of samples, one a second.
constexpr std::size_t kHistorySamples = 300;
constexpr int kUnavailable = 503;
constexpr std::string_view kUploadedCapsule = "the uploaded capsule";
// Another program saves the board in far less; the page's user tries again.
constexpr std::chrono::milliseconds kBoardInUseWait{1000};

Json flash_tool_json(const FlashToolRun &run) {
  return {{"exit_status", run.exit_status}, {"ok", run.exit_status == 0}, {"output", run.output}};
}

std::filesystem::path flash_tool() {
  std::optional<std::filesystem::path> tool = find_flash_tool();
  if (!tool)
    throw ApiError(kUnavailable,
                   "tavrin-flash is neither beside tavrin, nor in the linux-x64 build tree, nor on PATH");
  return *tool;
}

// A file of the capsule's bytes for the firmware tool, removed with it.
class CapsuleFile {
 public:
  explicit CapsuleFile(const std::string &bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-capsule-XXXXXX").string();
    // mkstemp creates the file and writes the name it chose over the six X's, so path_ can be set
    // only after the call.
    int fd = mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("cannot make a file for the capsule");
    close(fd);
    path_ = pattern;
    std::ofstream file(path_, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The flush is checked because the stream's destructor would swallow a failed write, and the
    // tool would then read a cut-off capsule.
    if (!file.flush()) throw std::runtime_error("cannot write the capsule to " + path_.string());
  }
  ~CapsuleFile() { std::filesystem::remove(path_); }
  CapsuleFile(const CapsuleFile &) = delete;
  CapsuleFile &operator=(const CapsuleFile &) = delete;
  const std::filesystem::path &path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Saves the board into the directory whose lock is held, as one commit.
void save_locked(const sim::BoardDirectoryLock &directory) {
  sim::DirectoryCommit commit(directory);
  sim::save_board(commit);
  commit.commit();
}

}  // namespace

// Resets already on the board at the start count as seen, so the first tick does not save on their
// account.
BoardService::BoardService(const host::Catalogue &catalogue, std::filesystem::path board)
    : catalogue_(catalogue),
      board_(std::move(board)),
      history_(kHistorySamples),
      resets_seen_(sim::board().resets().size()) {}

sim::BoardDirectoryLock BoardService::lock_directory() const {
  try {
    return sim::BoardDirectoryLock(board_, kBoardInUseWait);
  } catch (const sim::BoardBusyError &error) {
    throw ApiError(kUnavailable, error.what());
  }
}

void BoardService::tick() {
  {
    std::scoped_lock lock(mutex_);
    history_.add(sample_sensors(catalogue_, sim::board().clock().now()));
    // With 3 resets seen and 4 recorded, the tick goes on to save; with 3 recorded it ends here.
    // The mutex is released before the wait for the directory, which can last a second and would
    // hold up requests.
    if (sim::board().resets().size() == resets_seen_) return;
  }
  // A board in use by another program is saved at a later tick.
  try {
    const sim::BoardDirectoryLock directory = lock_directory();
    // Directory before mutex_, as in the write methods: taking them in the opposite order in one
    // place could deadlock the two.
    std::scoped_lock lock(mutex_);
    save_locked(directory);
    // Counted again under this lock, since a request may have reset the board in between. When the
    // directory was busy this line is not reached, so the next tick still finds the difference and
    // tries again.
    resets_seen_ = sim::board().resets().size();
  } catch (const ApiError &) {
  }
}

Json BoardService::catalogue() {
  std::scoped_lock lock(mutex_);
  return catalogue_json(catalogue_);
}

Json BoardService::item(const std::string &position) {
  std::scoped_lock lock(mutex_);
  return item_json(catalogue_, item_position(catalogue_, position));
}

Json BoardService::write_item(const std::string &position, const Json &request) {
  const sim::BoardDirectoryLock directory = lock_directory();
  std::scoped_lock lock(mutex_);
  Json answer = serve::write_item(catalogue_, item_position(catalogue_, position), request);
  if (answer["ok"]) save_locked(directory);
  return answer;
}

Json BoardService::ratios() {
  std::scoped_lock lock(mutex_);
  return ratios_json(catalogue_);
}

Json BoardService::write_ratio(const Json &request) {
  const sim::BoardDirectoryLock directory = lock_directory();
  std::scoped_lock lock(mutex_);
  Json answer = serve::write_ratio(catalogue_, request);
  if (answer["ok"]) save_locked(directory);
  return answer;
}

Json BoardService::sensors(std::uint64_t since_ms) {
  std::scoped_lock lock(mutex_);
  return {{"sensors", sensors_json(catalogue_)},
          {"now_ms", sim::board().clock().now()},
          {"samples", samples_json(history_.since(since_ms))}};
}

Json BoardService::events() {
  std::scoped_lock lock(mutex_);
  return {{"now_ms", sim::board().clock().now()}, {"resets", resets_json(sim::board().resets())}};
}

Json BoardService::power_event(const Json &request) {
  const sim::ResetCause cause = power_event_cause(request);
  const sim::BoardDirectoryLock directory = lock_directory();
  std::scoped_lock lock(mutex_);
  sim::Board &board = sim::board();
  // Read before the reset, because the boot it causes may use up the staged capsule.
  const bool staged = board.firmware().staged_capsule() != nullptr;
  board.reset(cause);
  save_locked(directory);
  // The reset is already on disk, so the next tick must not take it for a new one.
  resets_seen_ = board.resets().size();
  return {{"event", reset_text(board.resets().back())}, {"flashed", staged}};
}

Json BoardService::firmware_info() {
  // Looked up before the mutex is taken, so a missing tool is answered 503 without waiting for the
  // board.
  const std::filesystem::path tool = flash_tool();
  std::scoped_lock lock(mutex_);
  return flash_tool_json(run_flash_tool(tool, board_, {"info"}));
}

Json BoardService::check_capsule(const std::string &capsule) {
  const std::filesystem::path tool = flash_tool();
  const CapsuleFile file(capsule);
  std::scoped_lock lock(mutex_);
  FlashToolRun run = run_flash_tool(tool, board_, {"check", file.path().string()});
  // The page's user never saw the file the server kept the capsule in.
  const std::string kept = file.path().string();
  // The search resumes where the replacement begins; it still ends, because the replacement does
  // not contain the path.
  for (std::size_t at = run.output.find(kept); at != std::string::npos; at = run.output.find(kept, at))
    run.output.replace(at, kept.size(), kUploadedCapsule);
  return flash_tool_json(run);
}

}  // namespace tool::serve
