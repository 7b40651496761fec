/*
 * Binds the HTTP paths to the board service and turns its results and failures into answers. The
 * pre-routing handler adds the security headers and runs the checks; a request that passes goes to
 * its handler, and the JSON routes run their work inside answer_json, which maps exceptions to a
 * status. Routes with a body read it through a content reader, so that its bound holds while it
 * arrives. The handlers keep a reference to the service, which must therefore outlive the server.
 */
#include "tools/serve/api_routes.h"

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "tools/flash/capsule_image.h"
#include "tools/options/value_error.h"
#include "tools/serve/guarded_server.h"
#include "tools/serve/page_assets.h"
#include "tools/text/whole_number.h"

namespace tool::serve {

namespace {

constexpr const char *kJsonType = "application/json";
constexpr std::string_view kApiPrefix = "/api/";
constexpr std::string_view kCapsulePath = "/api/firmware/check";
// A capsule: its header and the ROM image.
constexpr std::size_t kLargestCapsule = tavrin_flash::kCapsuleImageSize;
constexpr std::size_t kLargestJsonBody = 4 * 1024;

constexpr int kUnauthorized = 401;
constexpr int kMethodNotAllowed = 405;
constexpr const char *kAllowedMethods = "GET, HEAD, POST";
constexpr int kForbidden = 403;
constexpr int kTooLarge = 413;
constexpr int kUnsupportedType = 415;
constexpr int kServerError = 500;

// The message may quote the request (its path, a value), whose bytes need
// not be UTF-8: those that are not are answered as U+FFFD.
void answer_error(httplib::Response &response, int status, const std::string &message) {
  response.status = status;
  response.set_content(Json{{"error", message}}.dump(-1, ' ', false, Json::error_handler_t::replace),
                       kJsonType);
}

// Tells an absent header from an empty one; get_header_value alone gives an empty string for both.
std::optional<std::string> header(const httplib::Request &request, const char *name) {
  if (!request.has_header(name)) return std::nullopt;
  return request.get_header_value(name);
}

// Used twice for a body: by refused() on the announced length and by bounded_body() on the bytes
// that really come.
std::size_t body_bound(const httplib::Request &request) {
  return request.path == kCapsulePath ? kLargestCapsule : kLargestJsonBody;
}

// Answers the refusal when the request may not go on; tells whether it did.
bool refused(const RequestChecks &checks, const httplib::Request &request, httplib::Response &response) {
  // The first check that fails decides the answer, so the order shows outside: a POST without a
  // token and with too large a body gets 401, not 413.
  if (!checks.is_own_host(request.get_header_value("Host"))) {
    answer_error(response, kForbidden, "the request is not addressed to this server");
    return true;
  }
  if (!checks.is_own_origin(header(request, "Origin"))) {
    answer_error(response, kForbidden, "requests from another origin are refused");
    return true;
  }
  // Only these two methods go without the token, so a route that changes something must not be
  // registered as a GET.
  const bool read = request.method == "GET" || request.method == "HEAD";
  if (!read && request.method != "POST") {
    response.set_header("Allow", kAllowedMethods);
    answer_error(response, kMethodNotAllowed, "the server answers " + std::string(kAllowedMethods) + " only");
    return true;
  }
  if (!read && !checks.carries_token(request.get_header_value("Authorization"))) {
    answer_error(response, kUnauthorized, "a write needs the run's token: 'Authorization: Bearer TOKEN'");
    return true;
  }
  // A chunked body carries no Content-Length, which reads as 0 and passes here; bounded_body()
  // counts such a body as it arrives.
  if (request.get_header_value<std::uint64_t>("Content-Length") > body_bound(request)) {
    answer_error(response, kTooLarge,
                 "the body is larger than " + std::to_string(body_bound(request)) + " bytes");
    return true;
  }
  return false;
}

// Called before the checks, so that refusals carry these headers too. With no-store the browser
// keeps no copy of an answer, and a reading shown is one the server gave for that request.
void add_security_headers(httplib::Response &response) {
  response.set_header("Content-Security-Policy",
                      "default-src 'self'; img-src 'self' data:; frame-ancestors 'none'; form-action 'none'");
  response.set_header("X-Content-Type-Options", "nosniff");
  response.set_header("Referrer-Policy", "no-referrer");
  response.set_header("Cache-Control", "no-store");
}

// Answers the JSON the work gives, or the error it threw.
void answer_json(httplib::Response &response, const std::function<Json()> &work) {
  // The first matching clause wins, so std::exception comes last: ahead of ApiError it would turn
  // a 409 into a 500. The dump is inside the try as well, since it throws on text that is not
  // UTF-8, and it is complete before any content is set.
  try {
    response.set_content(work().dump(), kJsonType);
  } catch (const ApiError &error) {
    answer_error(response, error.http_status(), error.what());
  } catch (const ValueError &error) {
    answer_error(response, kBadRequest, error.what());
  } catch (const std::exception &error) {
    answer_error(response, kServerError, error.what());
  }
}

using Work = std::function<Json(const httplib::Request &)>;

httplib::Server::Handler json_route(Work work) {
  // The work is moved into the handler because the handler lives on in the server after this
  // function has returned.
  return [work = std::move(work)](const httplib::Request &request, httplib::Response &response) {
    answer_json(response, [&] { return work(request); });
  };
}

// The body as it arrives, whole or in chunks, read only up to its bound: a
// body that goes past it is answered 413 at once, and its connection ends
// rather than read the rest. No route takes a form's parts.
std::string bounded_body(const httplib::Request &request, httplib::Response &response,
                         const httplib::ContentReader &reader) {
  if (request.is_multipart_form_data()) {
    // The form is refused unread, and its bytes would otherwise be taken for the start of the next
    // request on this connection.
    GuardedServer::close_after_this_request(response);
    throw ApiError(kUnsupportedType, "a multipart form is not taken");
  }
  const std::size_t bound = body_bound(request);
  std::string body;
  bool over = false;
  const bool whole = reader([&body, &over, bound](const char *data, std::size_t size) {
    // Written as a subtraction because the body never grows past the bound, so this cannot wrap.
    // With a bound of 4096 and 4000 bytes held, a chunk of 96 is taken and one of 97 is over.
    over = size > bound - body.size();
    if (!over) body.append(data, size);
    // False stops the reader, which then reports the body as not whole; the flag tells this case
    // from a transfer that broke off.
    return !over;
  });
  if (whole) return body;
  GuardedServer::close_after_this_request(response);
  if (over) throw ApiError(kTooLarge, "the body is larger than " + std::to_string(bound) + " bytes");
  throw ApiError(kBadRequest, "the body did not arrive whole");
}

using BodyWork = std::function<Json(const httplib::Request &, const std::string &body)>;

httplib::Server::HandlerWithContentReader body_route(BodyWork work) {
  return [work = std::move(work)](const httplib::Request &request, httplib::Response &response,
                                  const httplib::ContentReader &reader) {
    // The body is read inside the work, so that an ApiError from the reading is answered like one
    // from the route itself.
    answer_json(response, [&] { return work(request, bounded_body(request, response, reader)); });
  };
}

// A write's JSON body: of the JSON type, an object.
Json json_body(const httplib::Request &request, const std::string &body) {
  // Only the start is compared, so "application/json; charset=utf-8" passes.
  if (!request.get_header_value("Content-Type").starts_with(kJsonType))
    throw ApiError(kUnsupportedType, "the body must be application/json");
  return parse_request(body);
}

// An absent parameter counts as 0; one that is there but is no decimal number is refused rather
// than taken as 0.
std::uint64_t since_of(const httplib::Request &request) {
  if (!request.has_param("since")) return 0;
  std::optional<std::uint64_t> since =
      whole_number<std::uint64_t>(request.get_param_value("since"), kDecimalBase);
  if (!since) throw ApiError(kBadRequest, "since must be a whole number of milliseconds");
  return *since;
}

}  // namespace

void add_routes(httplib::Server &server, BoardService &service, RequestChecks checks) {
  // The library has a single limit for all paths, so it is set to the capsule's; the lower bound
  // of the JSON routes is kept by refused() and bounded_body().
  server.set_payload_max_length(kLargestCapsule);
  // The checks are captured by copy, as the parameter is gone once add_routes returns. Handled
  // ends the request with the answer already set, and Unhandled lets it go on to its route.
  server.set_pre_routing_handler([checks](const httplib::Request &request, httplib::Response &response) {
    add_security_headers(response);
    return refused(checks, request, response) ? httplib::Server::HandlerResponse::Handled
                                              : httplib::Server::HandlerResponse::Unhandled;
  });
  for (const PageAsset &asset : page_assets()) {
    // The handler refers to the asset and does not copy it, so what page_assets() gives must last
    // as long as the server.
    server.Get(std::string(asset.path), [&asset](const httplib::Request &, httplib::Response &response) {
      response.set_content(asset.body.data(), asset.body.size(), std::string(asset.content_type).c_str());
    });
  }
  server.Get("/api/catalogue",
             json_route([&service](const httplib::Request &) { return service.catalogue(); }));
  // The pattern lets only digits through, and they go on as text: whether an item stands at that
  // position is not decided here.
  server.Get(R"(/api/items/(\d+))", json_route([&service](const httplib::Request &request) {
               return service.item(request.matches[1]);
             }));
  server.Post(R"(/api/items/(\d+))",
              body_route([&service](const httplib::Request &request, const std::string &body) {
                return service.write_item(request.matches[1], json_body(request, body));
              }));
  server.Get("/api/ratios", json_route([&service](const httplib::Request &) { return service.ratios(); }));
  server.Post("/api/ratios", body_route([&service](const httplib::Request &request, const std::string &body) {
                return service.write_ratio(json_body(request, body));
              }));
  server.Get("/api/sensors", json_route([&service](const httplib::Request &request) {
               return service.sensors(since_of(request));
             }));
  server.Get("/api/events", json_route([&service](const httplib::Request &) { return service.events(); }));
  server.Post("/api/power", body_route([&service](const httplib::Request &request, const std::string &body) {
                return service.power_event(json_body(request, body));
              }));
  server.Get("/api/firmware",
             json_route([&service](const httplib::Request &) { return service.firmware_info(); }));
  server.Post(std::string(kCapsulePath),
              body_route([&service](const httplib::Request &, const std::string &body) {
                // The body is passed on as raw bytes, without json_body() and its demand on the
                // Content-Type.
                return service.check_capsule(body);
              }));
  server.set_error_handler([](const httplib::Request &request, httplib::Response &response) {
    // The library calls this handler for answers that answer_error() has already filled, too;
    // without this test their message would be replaced by the general one.
    if (!response.body.empty()) return;
    answer_error(
        response, response.status,
        response.status == kNotFound ? "no such page: " + request.path : "the request cannot be served");
  });
}

}  // namespace tool::serve
