// tavrin serve's JSON API, driven over loopback as the page drives it: what
// it answers, that a write lands on the board where the next tavrin run
// reads it, and that every request it must refuse is refused with the board
// left as it was.
#include <gtest/gtest.h>

#include <httplib.h>
#include <cmath>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "served_board.h"
#include "tests/tools/tool_run.h"

namespace {

using Json = nlohmann::json;

constexpr const char *kJsonType = "application/json";
constexpr int kOk = 200;

Json body_of(const httplib::Result &result) {
  // A non-fatal check, since ASSERT cannot be used in a function that returns a value. With no
  // answer the caller gets a null Json instead of reading a result that is not there.
  EXPECT_TRUE(result) << "no answer";
  return result ? Json::parse(result->body) : Json();
}

// The position of the item with the name in the page's catalogue.
int position_of(const Json &catalogue, const std::string &name) {
  for (const Json &group : catalogue["groups"]) {
    for (const Json &item : group["items"]) {
      if (item["name"] == name) return item["position"];
    }
  }
  ADD_FAILURE() << "no item named " << name;
  // The failure is already recorded, so the test goes on with a path that names no item and fails.
  return -1;
}

// The board directory's lock held by another program, as tavrin set holds
// it while it saves.
class HeldDirectoryLock {
 public:
  explicit HeldDirectoryLock(const std::filesystem::path &board) {
    // A board on which nothing was saved may have no directory yet, and the lock file needs one.
    std::filesystem::create_directories(board);
    // O_CLOEXEC keeps programs started meanwhile from inheriting the descriptor, which would keep
    // the lock held after it is closed here.
    file_ = ::open((board / "board.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // LOCK_NB makes a lock that is already taken fail the check at once instead of hanging the
    // test.
    EXPECT_EQ(::flock(file_, LOCK_EX | LOCK_NB), 0);
  }
  // Closing the descriptor also releases the lock.
  ~HeldDirectoryLock() { ::close(file_); }
  // A copy would close the same descriptor a second time.
  HeldDirectoryLock(const HeldDirectoryLock &) = delete;
  HeldDirectoryLock &operator=(const HeldDirectoryLock &) = delete;

 private:
  int file_ = -1;
};

class ServeApi : public testing::Test {
 protected:
  std::string item_path(const std::string &name) {
    // Looks the position up in the served catalogue on each call, so the tests name items and do
    // not depend on their places in the library.
    return "/api/items/" + std::to_string(position_of(body_of(client_.Get("/api/catalogue")), name));
  }
  std::vector<std::string> on_board(std::vector<std::string> arguments) const {
    // The same directory the server works on, so that a separate run of the tool sees what the
    // server saved.
    arguments.insert(arguments.end(), {"--board", served_.board().string()});
    return tool_test::with_item_library(arguments);
  }

  ServedBoard served_;
  // Must stay below served_: members are initialised in the order of their declaration, and this
  // one is made from that.
  httplib::Client client_ = served_.client();
};

TEST_F(ServeApi, CatalogueIsGroupedInRegistrationOrder) {
  const Json catalogue = body_of(client_.Get("/api/catalogue"));
  ASSERT_FALSE(catalogue["groups"].empty());
  int next = 0;
  for (const Json &group : catalogue["groups"]) {
    for (const Json &item : group["items"]) {
      // The counter is not reset between groups, so positions must run 0, 1, 2 and so on through
      // the whole catalogue.
      EXPECT_EQ(item["position"], next++);
      // The group's name without its first two characters must be the first two digits of the
      // item's id: an item 06030012 belongs to a group whose name ends in 06 after them.
      EXPECT_EQ(item["id"].get<std::string>().substr(0, 2), group["group"].get<std::string>().substr(2));
    }
  }
  const Json fast_boot = body_of(client_.Get(item_path("Fast Boot")));
  EXPECT_EQ(fast_boot["text"], "0 (Disabled)");
  EXPECT_EQ(fast_boot["labels"], Json({"Disabled", "Auto"}));
  EXPECT_TRUE(fast_boot["writable"]);
}

// A reading's value word is the reading: the page shows it and its limits
// in the unit, as tavrin list and sensors do; a setting's range counts from
// its minimum.
TEST_F(ServeApi, ItemsShowTheirValuesAndRangesAsTheToolDoes) {
  const struct {
    std::string name;
    std::string text_end;
    std::string range_text;
    // A null stands for an item without a unit, which must then have no quantity either.
    Json unit;
  } cases[] = {
      {"CPU", "°C)", "low = +35.0°C, high = +105.0°C", "°C"},
      {"+12V", " V)", "min = +10.800 V, max = +13.200 V", "V"},
      {"Chassis Fan 1", " RPM)", "min = 200 RPM", "RPM"},
      {"CPU Input Voltage", "30 (1800.00 mV)", "min 1500.00 mV, step 10.00 mV, count 61", "mV"},
      {"Fast Boot", "0 (Disabled)", "0=Disabled, 1=Auto", nullptr},
  };
  for (const auto &c : cases) {
    const Json item = body_of(client_.Get(item_path(c.name)));
    // Only the end is compared, so that the rows for sensors do not depend on the number they
    // read.
    EXPECT_TRUE(item["text"].get<std::string>().ends_with(c.text_end)) << item;
    EXPECT_EQ(item["range_text"], c.range_text) << item;
    EXPECT_EQ(item["unit"], c.unit) << item;
    EXPECT_EQ(item["quantity"].is_null(), c.unit.is_null()) << item;
  }
  // The word 30 counts steps from the minimum: 1500 + 30 * 10 = 1800 mV.
  EXPECT_EQ(body_of(client_.Get(item_path("CPU Input Voltage")))["quantity"], 1800.0);
  const Json volts = body_of(client_.Get(item_path("+12V")));
  const std::string text = volts["text"];
  // Takes the number after the bracket: in a text like "12096 (+12.096 V)" stod reads +12.096 and
  // stops at the space. The product is rounded because 12.096 has no exact binary form, so it may
  // miss 12096 by a fraction.
  EXPECT_EQ(std::lround(std::stod(text.substr(text.find(" (") + 2)) * 1000), volts["value"].get<long>())
      << "the reading in volts is the value word in millivolts: " << text;
  EXPECT_FALSE(volts.contains("lowest_text")) << "a reading's range has no index to count from";
}

TEST_F(ServeApi, WritesAreReadBackAndSavedOnesByTheNextRun) {
  struct Case {
    std::string item;
    std::string value;
    std::string read_back;  // in the answer's item and in tavrin get's line
    bool kept_across_runs;  // a setting the firmware stores
  };
  // Values are given as a label, a number and named fields. The last row leaves out target, which
  // reads back as 0.
  const Case cases[] = {
      {"Fast Boot", "Auto", "1 (Auto)", true},
      {"Dexo Overclocking", "3", "3 (Profile)", true},
      {"CPU Core Voltage(Adaptive)", "offset=949 mode=1", "offset=949 (0..1998) target=0 (0..1670) mode=1",
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.item);
    const Json answer = body_of(client_.Post(item_path(c.item), served_.page_headers(),
                                             Json{{"value", c.value}, {"save", true}}.dump(), kJsonType));
    EXPECT_TRUE(answer["ok"]) << answer.dump();
    EXPECT_NE(answer["item"]["text"].get<std::string>().find(c.read_back), std::string::npos)
        << answer.dump();
    // Such an item is checked in the server's answer only, although its request asks for a save as
    // well.
    if (!c.kept_across_runs) continue;
    const tool_test::ToolRun get = tool_test::run_tavrin(on_board({"get", c.item}));
    EXPECT_NE(get.out.find(c.read_back), std::string::npos) << get.out << get.err;
  }
}

TEST_F(ServeApi, CommittedRatioIsTheCoresRatioInTheNextRun) {
  const Json answer =
      body_of(client_.Post("/api/ratios", served_.page_headers(),
                           R"({"core": "P2", "ratio": 50, "save": true, "apply": true})", kJsonType));
  EXPECT_TRUE(answer["ok"]) << answer.dump();
  // nlohmann turns a list of pairs that each start with a string into an object, so the order of
  // the keys does not matter here.
  EXPECT_EQ(body_of(client_.Get("/api/ratios"))["cores"][2], Json({{"core", "P2"}, {"ratio", 50}}));
  const tool_test::ToolRun ratios = tool_test::run_tavrin(on_board({"ratios"}));
  EXPECT_NE(ratios.out.find("P2    50"), std::string::npos) << ratios.out << ratios.err;
}

TEST_F(ServeApi, SensorSamplesCarryEverySensorAtTheBoardsTime) {
  const Json report = body_of(client_.Get("/api/sensors"));
  // Fatal, because with no samples the loop below would check nothing and pass.
  ASSERT_FALSE(report["samples"].empty());
  std::size_t temperatures = 0;
  for (const Json &sensor : report["sensors"]) temperatures += sensor["kind"] == "temperatures" ? 1 : 0;
  EXPECT_GT(temperatures, 0U);
  for (const Json &sample : report["samples"]) {
    EXPECT_LE(sample["t"], report["now_ms"]);
    // Values carry no names of their own and belong to the sensors by position, so the counts must
    // agree in every sample.
    EXPECT_EQ(sample["values"].size(), report["sensors"].size());
  }
  const Json later =
      body_of(client_.Get("/api/sensors?since=" + std::to_string(report["now_ms"].get<long>())));
  EXPECT_TRUE(later["samples"].empty()) << "a sample newer than the board's clock";
  // No events on a fresh board is an empty list, not null or a missing key.
  EXPECT_EQ(body_of(client_.Get("/api/events"))["resets"], Json::array());
}

TEST_F(ServeApi, RefusedRequestsLeaveTheBoardAsItWas) {
  // A saved write first, so that the board directory has a state file to compare.
  ASSERT_TRUE(body_of(client_.Post(item_path("Boot mode afer G3"), served_.page_headers(),
                                   R"({"value": "0", "save": true})", kJsonType))["ok"]);
  // Read after the saved write and before the refused ones, and compared byte for byte at the end.
  const std::string state = tool_test::contents(served_.board() / "nvram.json");
  const std::string fast_boot = item_path("Fast Boot");
  const std::string read_only = item_path("Item flag");
  const std::string hot_plug = item_path("Hot Plug 3");
  const httplib::Headers page = served_.page_headers();
  // A valid write, which the chunked body test below sends with success. The rows that reuse it
  // are therefore refused for their headers, size or type, not for what they ask.
  const std::string write = R"({"value": "Auto", "save": true})";

  struct Case {
    std::string what;
    httplib::Headers headers;
    std::string path;
    std::string body;
    std::string type;
    int status;
  };
  // Carries the server's real port, so that the name alone is what differs.
  const std::string foreign = "evil.example:" + std::to_string(served_.port());
  // Each row spoils one thing, so that its status has one cause. The first two carry the right
  // token and still get 403, for the host or the origin. The oversized body is valid JSON behind
  // 5000 spaces, so its length alone can refuse it. The misspelt "sav" must be refused: if
  // ignored, the write would go ahead without being saved.
  const Case cases[] = {
      {"a name that points here",
       {{"Host", foreign}, {"Authorization", "Bearer " + served_.token()}},
       fast_boot,
       write,
       kJsonType,
       403},
      {"a page of another origin",
       {{"Authorization", "Bearer " + served_.token()}, {"Origin", "http://" + foreign}},
       fast_boot,
       write,
       kJsonType,
       403},
      {"a write without the token",
       {{"Origin", "http://" + served_.host()}},
       fast_boot,
       write,
       kJsonType,
       401},
      {"a write with another token",
       {{"Authorization", "Bearer " + std::string(64, '0')}},
       fast_boot,
       write,
       kJsonType,
       401},
      {"a body over its bound", page, fast_boot, std::string(5000, ' ') + write, kJsonType, 413},
      {"a body that is not JSON", page, fast_boot, "value=Auto", kJsonType, 400},
      {"a body of another type", page, fast_boot, write, "text/plain", 415},
      {"a multipart form", page, fast_boot, "--x\r\n\r\n--x--\r\n", "multipart/form-data; boundary=x", 415},
      {"a multipart form for the capsule", page, "/api/firmware/check", "--x\r\n\r\n--x--\r\n",
       "multipart/form-data; boundary=x", 415},
      {"a value outside the range", page, fast_boot, R"({"value": "2", "save": true})", kJsonType, 400},
      {"a value that is no label", page, fast_boot, R"({"value": "Sometimes"})", kJsonType, 400},
      {"a key the write does not take", page, fast_boot, R"({"value": "Auto", "sav": true})", kJsonType, 400},
      {"a key the ratio does not take", page, "/api/ratios", R"({"core": "P2", "ratio": 50, "saved": true})",
       kJsonType, 400},
      {"a value below its byte", page, hot_plug, R"({"value": "-5", "save": true})", kJsonType, 400},
      {"a value above its byte", page, hot_plug, R"({"value": "300", "save": true})", kJsonType, 400},
      {"a read-only item", page, read_only, R"({"value": "1"})", kJsonType, 409},
      {"a ratio outside the range", page, "/api/ratios", R"({"core": "P2", "ratio": 99, "save": true})",
       kJsonType, 400},
      {"a core that is no core", page, "/api/ratios", R"({"core": "X1", "ratio": 40, "save": true})",
       kJsonType, 400},
      {"a power event without the token",
       {{"Origin", "http://" + served_.host()}},
       "/api/power",
       R"({"event": "reset"})",
       kJsonType,
       401},
      {"a power event the board has not", page, "/api/power", R"({"event": "off"})", kJsonType, 400},
      {"a key the power event does not take", page, "/api/power", R"({"event": "reset", "now": true})",
       kJsonType, 400},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const httplib::Result result = client_.Post(c.path, c.headers, c.body, c.type.c_str());
    // Fatal, as the next lines read the answer through the result.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status) << result->body;
    EXPECT_TRUE(Json::parse(result->body).contains("error")) << result->body;
  }
  EXPECT_EQ(tool_test::contents(served_.board() / "nvram.json"), state);
  // The same value without save is refused too, with a message that names the item and its range.
  EXPECT_EQ(Json::parse(client_.Post(hot_plug, page, R"({"value": "-5"})", kJsonType)->body)["error"],
            "value -5 for Hot Plug 3 is out of range, 0..255");
  // The file shows only what was saved; these reads show that the running server did not take up a
  // refused value either. The ratio is still 57, although rows above asked for 50 and 99, and the
  // empty list of resets shows that no refused power event ran.
  EXPECT_EQ(body_of(client_.Get(hot_plug))["value"], 0);
  EXPECT_EQ(body_of(client_.Get(fast_boot))["text"], "0 (Disabled)");
  EXPECT_EQ(body_of(client_.Get("/api/ratios"))["cores"][2]["ratio"], 57);
  EXPECT_EQ(body_of(client_.Get("/api/events"))["resets"], Json::array());
}

// The page's Reset and Power cycle take the path of 'tavrin board': what was
// applied is gone, what was saved for the next boot is applied, and each
// event is kept with its cause for the next tavrin run.
TEST_F(ServeApi, PowerEventsBootTheBoardAndAreKeptWithTheirCauses) {
  const httplib::Headers page = served_.page_headers();
  // Applied but not saved: the reset below must bring P2 back to 57.
  ASSERT_TRUE(body_of(
      client_.Post("/api/ratios", page, R"({"core": "P2", "ratio": 50, "apply": true})", kJsonType))["ok"]);
  const Json saved =
      body_of(client_.Post("/api/ratios", page, R"({"core": "E5", "ratio": 30, "save": true})", kJsonType));
  EXPECT_EQ(saved["note"], "saved: the value takes effect at the next boot ('tavrin board reset')");
  // The second event starts from a board that has already booted once, so it also shows that the
  // saved ratio is not used up by the first boot.
  for (const char *event : {"reset", "power-cycle"}) {
    SCOPED_TRACE(event);
    const Json answer = body_of(client_.Post("/api/power", page, Json{{"event", event}}.dump(), kJsonType));
    EXPECT_EQ(answer["flashed"], false) << answer.dump();
    const Json cores = body_of(client_.Get("/api/ratios"))["cores"];
    EXPECT_EQ(cores[2]["ratio"], 57);
    EXPECT_EQ(cores[13]["ratio"], 30);
  }
  const Json resets = body_of(client_.Get("/api/events"))["resets"];
  // Fatal, since the entries are indexed next. They come in the order of the events, oldest first.
  ASSERT_EQ(resets.size(), 2u);
  EXPECT_EQ(resets[0]["cause"], "warm-reset");
  EXPECT_EQ(resets[1]["cause"], "power-cycle");
  // A separate run that is given only the board directory, so the events it prints must come from
  // what was kept there.
  const tool_test::ToolRun events = tool_test::run_tavrin({"events", "--board", served_.board().string()});
  EXPECT_NE(events.out.find("warm reset at "), std::string::npos) << events.out << events.err;
  EXPECT_NE(events.out.find("power cycle at "), std::string::npos) << events.out;
}

// A chunked body is read as it comes, and only up to its bound: one chunk
// past it is answered at once, while the client has not ended the body.
TEST_F(ServeApi, AChunkedBodyIsReadOnlyUpToItsBound) {
  const std::string fast_boot = item_path("Fast Boot");
  const std::string write = R"({"value": "Auto", "save": true})";
  // This overload is given no length, so the client sends the body in chunks. The provider writes
  // the whole body at its first call and ends it with done.
  const httplib::Result chunked = client_.Post(
      fast_boot, served_.page_headers(),
      [&write](std::size_t, httplib::DataSink &sink) {
        sink.write(write.data(), write.size());
        sink.done();
        return true;
      },
      kJsonType);
  ASSERT_TRUE(chunked);
  EXPECT_EQ(chunked->status, kOk) << chunked->body;
  EXPECT_EQ(body_of(client_.Get(fast_boot))["text"], "1 (Auto)");

  // Mirrors the server's bound for JSON bodies and has to change with it: 4096 bytes, so the 4097
  // sent below are one too many.
  const std::size_t json_bound = 4 * 1024;
  for (const std::string &path : {fast_boot, std::string("/api/ratios")}) {
    EXPECT_EQ(served_.status_of_unfinished_chunked_body(path, json_bound + 1), "413") << path;
  }
  // Still the value of the accepted write above: the unfinished bodies changed nothing.
  EXPECT_EQ(body_of(client_.Get(fast_boot))["text"], "1 (Auto)");
}

TEST_F(ServeApi, ReadsFromElsewhereAreRefusedToo) {
  const std::string foreign = "evil.example:" + std::to_string(served_.port());
  // The third row has the loopback address but another port, so host and port must both match.
  for (const httplib::Headers &headers :
       {httplib::Headers{{"Host", foreign}}, httplib::Headers{{"Origin", "http://" + foreign}},
        httplib::Headers{{"Host", "127.0.0.1:1"}}}) {
    const httplib::Result result = client_.Get("/api/catalogue", headers);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 403);
  }
  // The same client without the changed headers gets its page, so it was the headers that were
  // refused.
  EXPECT_EQ(client_.Get("/")->status, kOk);
}

// The answer quotes the path, whose bytes need not be UTF-8.
TEST_F(ServeApi, APathThatIsNotTextIsAnsweredAndTheServerGoesOn) {
  // 0xAE can only continue a UTF-8 sequence, so each of the two bytes is invalid by itself and
  // becomes one U+FFFD. Left as they are, they could not go into a JSON answer, which has to be
  // UTF-8.
  const httplib::Result result = client_.Get("/api/\xAE\xAE/sensors");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 404);
  EXPECT_EQ(body_of(result)["error"], "no such page: /api/\uFFFD\uFFFD/sensors");
  // A further request shows that the server still answers after such a path.
  EXPECT_EQ(client_.Get("/api/catalogue")->status, kOk);
}

TEST_F(ServeApi, AHeadIsAReadAndOtherMethodsAreNotAllowed) {
  EXPECT_EQ(client_.Head("/")->status, kOk);
  EXPECT_EQ(client_.Head("/api/catalogue")->status, kOk);
  // The Patch is sent without the page's headers and still gets 405 rather than 401, so the method
  // is judged before the token.
  for (const httplib::Result &result : {client_.Put("/api/items/0", served_.page_headers(), "{}", kJsonType),
                                        client_.Delete("/api/items/0", served_.page_headers()),
                                        client_.Patch("/api/ratios", "{}", kJsonType)}) {
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 405) << result->body;
    EXPECT_EQ(result->get_header_value("Allow"), "GET, HEAD, POST");
  }
}

TEST_F(ServeApi, FirmwareInfoAndCapsuleCheckGoThroughTheFlashTool) {
  const std::filesystem::path flash_tool = std::filesystem::path(FLASH_TOOL_DIR) / "tavrin-flash";
  if (!std::filesystem::exists(flash_tool))
    GTEST_SKIP() << "no " << flash_tool << ": build the linux-x64 preset";
  const Json info = body_of(client_.Get("/api/firmware"));
  EXPECT_TRUE(info["ok"]) << info.dump();
  EXPECT_NE(info["output"].get<std::string>().find("TavrinFlash64"), std::string::npos) << info.dump();

  // A board that changed nothing has no directory yet.
  std::filesystem::create_directories(served_.board());
  const std::filesystem::path image = served_.board() / "reference.rom";
  const std::filesystem::path capsule = served_.board() / "reference.cap";
  // Chained with &&, so that no capsule is attempted when the image could not be made.
  const std::string make = flash_tool.string() + " make-image " + image.string() + " && " +
                           flash_tool.string() + " make-capsule " + image.string() + " " + capsule.string();
  ASSERT_EQ(std::system(make.c_str()), 0);
  struct Case {
    std::string what;
    std::string capsule;
    bool ok;
  };
  const Case cases[] = {
      {"the board's own firmware", tool_test::contents(capsule), true},
      {"a few bytes", "not a capsule", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const httplib::Result result =
        client_.Post("/api/firmware/check", served_.page_headers(), c.capsule, "application/octet-stream");
    ASSERT_TRUE(result);
    // Both uploads get 200, since the check itself ran. Whether the capsule is good is told by ok
    // in the body.
    EXPECT_EQ(result->status, kOk) << result->body;
    EXPECT_EQ(Json::parse(result->body)["ok"], c.ok) << result->body;
    if (!c.ok) {
      const std::string output = Json::parse(result->body)["output"];
      // The message must speak of the uploaded capsule and not of a file on the server, which the
      // page's user would not know.
      EXPECT_TRUE(output.starts_with("tavrin-flash check: the uploaded capsule: ")) << output;
    }
  }
  // The reference capsule was accepted above, so one byte more than its size shows that the bound
  // is exactly that size.
  const std::string oversized = std::to_string(std::filesystem::file_size(capsule) + 1);
  EXPECT_EQ(served_.status_of_announced_body("/api/firmware/check", oversized), "413");
}

TEST(ServeCommandLine, APortThatCannotBeHadStopsTheCommand) {
  // The other server's port is taken: serve cannot listen there.
  const ServedBoard other;
  struct Case {
    std::string port;
    int exit_status;
    std::string message;
  };
  // 65536 is one past the highest port. A port that cannot be read as one exits with 2, one that
  // is taken with 1.
  const Case cases[] = {
      {"65536", 2, "invalid port '65536'"},
      {"http", 2, "invalid port 'http'"},
      {std::to_string(other.port()), 1, "cannot listen on 127.0.0.1:" + std::to_string(other.port())},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.port);
    const tool_test::ToolRun run =
        tool_test::run_tavrin(tool_test::with_item_library({"serve", "--port", c.port}));
    EXPECT_EQ(run.exit_status, c.exit_status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Nothing may reach standard output when the command did not start to serve.
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
}

TEST_F(ServeApi, AWriteWhileAnotherProgramHoldsTheBoardIsRefusedAndChangesNothing) {
  constexpr int kBoardInUse = 503;
  // In microseconds, so a read has 0.1 s for its answer; the first argument of set_read_timeout
  // counts whole seconds.
  constexpr time_t kAnswerWithinUs = 100000;
  const std::string fast_boot = item_path("Fast Boot");
  const Json before = body_of(client_.Get(fast_boot));
  // An optional, so that the lock can be let go in the middle of the test. It is built in place
  // because the class cannot be copied.
  std::optional<HeldDirectoryLock> held(std::in_place, served_.board());
  // The Post blocks until it is answered, so it runs on a thread of its own with its own client
  // while this thread goes on reading.
  std::future<httplib::Result> write = std::async(std::launch::async, [&] {
    return served_.client().Post(fast_boot, served_.page_headers(), R"({"value": "Auto", "save": true})",
                                 kJsonType);
  });
  httplib::Client reader = served_.client();
  reader.set_read_timeout(0, kAnswerWithinUs);
  // Every read while the write waits for the board is answered at once.
  do {
    const httplib::Result read = reader.Get(fast_boot);
    // A read that runs into the timeout gives an empty result, which is how one that waits for the
    // lock shows up here.
    ASSERT_TRUE(read) << "a read waited for the write";
    EXPECT_EQ(read->status, kOk);
  } while (write.wait_for(std::chrono::seconds(0)) != std::future_status::ready);
  const httplib::Result refused = write.get();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, kBoardInUse) << refused->body;
  // Released before the checks that follow, so that they meet a board nobody holds.
  held.reset();
  EXPECT_EQ(body_of(client_.Get(fast_boot))["value"], before["value"]);
  const tool_test::ToolRun get = tool_test::run_tavrin(on_board({"get", "Fast Boot"}));
  // The new run reads the board directory itself, so the refused write left nothing there either.
  EXPECT_NE(get.out.find(before["text"].get<std::string>()), std::string::npos) << get.out << get.err;
}

}  // namespace
