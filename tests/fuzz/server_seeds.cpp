// Writes the seed corpus and the dictionary of the server's fuzz target:
// requests of every route, with and without the checks' headers, the
// writes to items that the board as shipped has writable (positions in the
// catalogue):
//   server_seeds DIRECTORY
// makes DIRECTORY/server_request_fuzz/NAME for every seed and
// DIRECTORY/server_request_fuzz.dict.
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/fuzz/seed_corpus.h"
#include "tests/fuzz/server_request.h"

namespace {

constexpr std::string_view kTarget = "server_request_fuzz";

const std::string kHost = "Host: 127.0.0.1:" + std::to_string(fuzz::kPort) + "\r\n";
const std::string kAuthorization = "Authorization: Bearer " + std::string(fuzz::kToken) + "\r\n";

std::string get(const std::string &path) { return "GET " + path + " HTTP/1.1\r\n" + kHost + "\r\n"; }

std::string post(const std::string &path, const std::string &body,
                 const std::string &headers = kAuthorization) {
  return "POST " + path + " HTTP/1.1\r\n" + kHost + headers +
         "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
         body;
}

void write_seeds(const fuzz::Corpus &corpus) {
  const std::pair<const char *, std::string> seeds[] = {
      {"page", get("/")},
      {"catalogue", get("/api/catalogue")},
      {"item", get("/api/items/3")},
      {"ratios", get("/api/ratios")},
      {"sensors-since", get("/api/sensors?since=0")},
      {"events", get("/api/events")},
      {"write-item", post("/api/items/15", R"({"value": "3", "save": false, "apply": true})")},
      {"write-item-saved", post("/api/items/8", R"({"value": "20", "save": true})")},
      {"write-compound-item", post("/api/items/16", R"({"value": "offset=949 mode=1"})")},
      {"write-ratio", post("/api/ratios", R"({"core": "P0", "ratio": 50, "apply": true})")},
      {"write-without-the-token", post("/api/items/15", R"({"value": "3"})", "")},
      {"another-host", "GET /api/catalogue HTTP/1.1\r\nHost: example.com\r\n\r\n"},
      {"another-origin", "GET /api/catalogue HTTP/1.1\r\n" + kHost + "Origin: http://example.com\r\n\r\n"},
      {"options", "OPTIONS /api/catalogue HTTP/1.1\r\n" + kHost + "\r\n"},
      {"chunked-body",
       "POST /api/ratios HTTP/1.1\r\n" + kHost + kAuthorization +
           "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n{\"a\":\r\n2\r\n1}"
           "\r\n0\r\n\r\n"},
      {"two-requests", get("/api/items/0") + get("/api/items/1")},
  };
  for (const auto &[name, text] : seeds) corpus.add(name, fuzz::Seed().text(text));
}

void write_dictionary(const std::filesystem::path &directory) {
  const std::string words[] = {"GET ",
                               "HEAD ",
                               "POST ",
                               "OPTIONS ",
                               " HTTP/1.1\r\n",
                               " HTTP/1.0\r\n",
                               "\r\n",
                               kHost,
                               kAuthorization,
                               "Host: localhost:" + std::to_string(fuzz::kPort),
                               "Origin: http://127.0.0.1:" + std::to_string(fuzz::kPort),
                               "Content-Type: application/json\r\n",
                               "Content-Length: ",
                               "Transfer-Encoding: chunked\r\n",
                               "Connection: close\r\n",
                               "Range: bytes=",
                               "Accept-Encoding: gzip\r\n",
                               "/api/catalogue",
                               "/api/items/",
                               "/api/ratios",
                               "/api/sensors?since=",
                               "/api/events",
                               "\"value\"",
                               "\"save\"",
                               "\"apply\"",
                               "\"core\"",
                               "\"ratio\"",
                               "true",
                               "false",
                               "null",
                               "\"P0\"",
                               "\"E7\"",
                               "mV\"",
                               "=",
                               "%"};
  fuzz::write_dictionary(directory, kTarget, words);
}

}  // namespace

int main(int argc, char **argv) {
  return fuzz::write_seed_corpora(argc, argv, {{kTarget, write_seeds, write_dictionary}});
}
