// The server's routes: the page's files, and the JSON API under /api/ on
// the board service. Before any route runs, a request must be addressed to
// this server (Host, Origin), a write must carry the token, and a body must
// be within its bound; a refused request is answered with
// {"error": MESSAGE} and never reaches the board.
//
//   GET  /api/catalogue              the items, grouped as registered
//   GET  /api/items/POSITION         one item read now
//   POST /api/items/POSITION         {"value", "save", "apply"}: a write
//   GET  /api/ratios                 every core's turbo ratio
//   POST /api/ratios                 {"core", "ratio", "save", "apply"}
//   GET  /api/sensors?since=MS       the sensors and their samples after MS
//   GET  /api/events                 the board's power events with their causes
//   POST /api/power                  {"event": "reset" or "power-cycle"}: a power event
//   GET  /api/firmware               tavrin-flash info
//   POST /api/firmware/check         the body is a capsule: tavrin-flash check
#pragma once

#include <httplib.h>

#include "tools/serve/board_service.h"
#include "tools/serve/request_checks.h"

namespace tool::serve {

void add_routes(httplib::Server &server, BoardService &service, RequestChecks checks);

}  // namespace tool::serve
