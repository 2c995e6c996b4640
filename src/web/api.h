// The JSON API: each route reads its query into the words of the command
// that prints the same thing (roll, stats, find, list), runs that command and
// answers what it printed. Nothing of a request but those words reaches a
// command; the data folder is the server's own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "web/command_adapter.h"

namespace bestiaron::web {

using Query = std::multimap<std::string, std::string>;

// The pairs of a query string (or a form body) added to `query` in their
// order, every one, a repeated pair too (httplib's own parser keeps one of
// two equal pairs, which would roll one individual for `c=1:1&c=1:1`).
Query parseQuery(const std::string& text, Query query = {});

struct Answer {
  int status = 200;
  std::string contentType;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// A request turned into command words, or the error that refuses it.
struct Call {
  std::vector<std::string> words;  // as after `bestiaron`
  std::string error;               // set: refused with `status`
  int status = 400;
  std::uint32_t seed = 0;  // roll and page: the seed in the words
  std::string format;      // roll: the --format given
};

// A fresh seed when a request gives none (the OS random source).
using SeedSource = std::function<std::uint32_t()>;
std::uint32_t randomSeed();

// GET /api/roll?c=REF&c=REF…&seed=N&chaos=on|off&count=K&format=F&explain=on
Call rollCall(const Query& query, const SeedSource& seeds);
// GET /api/page?c=…&seed=N&chaos=…&count=K: the printable page.
Call pageCall(const Query& query, const SeedSource& seeds);
// GET /api/stats?c=REF&chaos=on|off
Call statsCall(const Query& query);
// GET /api/find?q=TEXT
Call findCall(const Query& query);
// GET /api/list?category=N
Call listCall(const Query& query);

// The store of kept encounters and the tracker: each a command's words.
// GET /api/encounters: `encounters --format json`.
Call encountersCall(const Query& query);
// GET /api/encounter?name=NAME: `show NAME --format json`.
Call showCall(const Query& query);
// POST /api/keep with name, c=REF…, seed, chaos, note, replace=on:
// `keep NAME REF… --seed N --format json`.
Call keepCall(const Query& query, const SeedSource& seeds);
// POST /api/track with name, action and its words a=…, through=on:
// `track NAME ACTION WORD… [--through-armour]`.
Call trackCall(const Query& query);

// The words run and their output answered: a command's usage error is 400
// (404 for a creature that is not there), a creature file that cannot be
// read 500; an error is {"error": "…"}.
Answer answerCall(const Call& call, const CommandPlaces& places);

// What the printable page's roll-again line shows when the server makes it:
// the command line that prints the same page, with no folder of the server.
std::string pageRollAgainCommand(const std::vector<std::string>& words);

// {"error": message}
std::string errorJson(const std::string& message);

}  // namespace bestiaron::web
