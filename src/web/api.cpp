// The routes' queries into command words, and the commands' output into
// answers.
#include "web/api.h"

#include <httplib.h>
#include <sys/random.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "flow/session/saved_sheet.h"
#include "report/render/html_text.h"
#include "text/search_folding.h"
#include "text/shown_text.h"
#include "text/utf8.h"
#include "web/command_adapter.h"
#include "web/server_limits.h"

namespace bestiaron::web {

// Splits at each & first and decodes names and values afterwards, so an escaped %26 or %3D stays
// part of its value. Only the first = of a pair divides it: "c=a=b" gives c the value "a=b", and
// "c" alone an empty one. The multimap keeps equal keys in the order added, which later fixes the
// order of the creatures and of an action's words.
Query parseQuery(const std::string& text, Query query) {
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t end = text.find('&', from);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(from, end - from);
    from = end + 1;
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    query.emplace(httplib::detail::decode_url(pair.substr(0, eq), true),
                  eq == std::string::npos ? std::string()
                                          : httplib::detail::decode_url(pair.substr(eq + 1), true));
  }
  return query;
}

namespace {

// Leaves words empty, so whoever gets the call must test error before reading words.front(), as
// answerCall and keepCall do.
Call refused(std::string message, int status = 400) {
  Call c;
  c.error = std::move(message);
  c.status = status;
  return c;
}

// Text a command may take as a word: UTF-8 without control characters,
// of a bounded length.
std::string badText(const std::string& name, const std::string& value) {
  if (value.size() > kMaxTextBytes)
    return name + " is longer than " + std::to_string(kMaxTextBytes) + " bytes";
  for (std::size_t i = 0; i < value.size();) {
    const long cp = utf8::decode(value, i);
    if (cp < 0) return name + " is not UTF-8 text";
    // Below 0x20 fall tab and newline too, so a note cannot span lines; 0x7F to 0x9F are DEL and
    // the C1 controls, while 0xA0 and above pass.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return name + " holds a control character";
  }
  return {};
}

// Only the parameters a route knows, each at most once unless `repeated`;
// `token` belongs to the server's guard.
std::string badParameters(const Query& query, const std::set<std::string>& known,
                          const std::string& repeated = {}) {
  // upper_bound jumps to the next different name, so c=1:1&c=1:2&seed=7 takes two turns, not
  // three.
  for (auto it = query.begin(); it != query.end(); it = query.upper_bound(it->first)) {
    const std::string& name = it->first;
    if (name == "token") continue;
    // A name may hold any byte of the request: shown escaped.
    if (!known.contains(name)) return "unknown parameter " + shownText(name);
    if (name != repeated && query.count(name) > 1) return "give " + shownText(name) + " once";
  }
  return {};
}

// Points into query, so the result is good only as long as the query lives. Null means the
// parameter was not given, which callers keep apart from one given empty. Run badParameters first:
// it sees to it that there is only one value to find.
const std::string* single(const Query& query, const std::string& name) {
  const auto it = query.find(name);
  return it == query.end() ? nullptr : &it->second;
}

// Decimal digits only, from 0 (or `min`) to `max`.
bool decimal(const std::string& text, std::uint64_t min, std::uint64_t max, std::uint64_t& n) {
  // Signs, spaces and an empty text fail here; leading zeros pass, so 007 reads as 7. 20 digits
  // are as many as the largest 64-bit number has.
  if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  n = 0;
  for (const char c : text) {
    if (n > (max - static_cast<std::uint64_t>(c - '0')) / 10) return false;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n >= min && n <= max;
}

// The most individuals a reference may stand for: its xCOUNT when it ends
// in one (a name that merely ends so counts as its number too, which only
// makes the bound stricter), else `count`.
std::int64_t individualsOf(const std::string& ref, std::int64_t count) {
  // As the reference is read: ｘ２ and X2 are x2.
  std::string folded = foldForSearch(ref);
  // For 1:2x3:nochaos the suffix goes first, leaving 1:2x3, so that the count is at the end, where
  // the next lines look for it.
  for (const std::string suffix : {":nochaos", ":chaos"})
    if (folded.size() > suffix.size() && folded.ends_with(suffix))
      folded.resize(folded.size() - suffix.size());
  const std::size_t x = folded.find_last_of('x');
  if (x == std::string::npos || x + 1 == folded.size()) return count;
  std::uint64_t n = 0;
  if (!decimal(folded.substr(x + 1), 0, UINT64_MAX / 2, n)) return count;
  // One above the limit is enough to have the total refused, and keeps this share of the caller's
  // sum small.
  return n > static_cast<std::uint64_t>(kMaxIndividuals) ? kMaxIndividuals + 1
                                                         : static_cast<std::int64_t>(n);
}

// The words of roll for the query: --format and --explain as `format`
// allows.
Call encounterCall(const Query& query, const SeedSource& seeds, bool page) {
  // The page takes no format or explain: given there, they are refused as unknown parameters,
  // which keeps its format at html.
  const std::set<std::string> known =
      page ? std::set<std::string>{"c", "seed", "chaos", "count"}
           : std::set<std::string>{"c", "seed", "chaos", "count", "format", "explain"};
  if (std::string bad = badParameters(query, known, "c"); !bad.empty()) return refused(bad);
  std::vector<std::string> refs;
  for (auto [it, end] = query.equal_range("c"); it != end; ++it) refs.push_back(it->second);
  if (refs.empty()) return refused("give a creature: c=CATEGORY:ID or c=NAME, with xCOUNT if more");
  if (refs.size() > kMaxReferences)
    return refused("at most " + std::to_string(kMaxReferences) + " creatures per request");
  for (const std::string& r : refs)
    if (std::string bad = badText("c", r); !bad.empty()) return refused(bad);

  Call call;
  call.words = {"roll"};
  std::uint64_t n = 0;
  // The seed goes into the words whether given or drawn, so answerCall can report it and the same
  // roll can be asked for again.
  if (const std::string* seed = single(query, "seed")) {
    if (!decimal(*seed, 0, UINT32_MAX, n))
      return refused("seed must be a whole number from 0 to 4294967295");
    call.seed = static_cast<std::uint32_t>(n);
  } else {
    call.seed = seeds();
  }
  call.words.insert(call.words.end(), {"--seed", std::to_string(call.seed)});
  std::int64_t count = 1;
  if (const std::string* k = single(query, "count")) {
    if (!decimal(*k, 1, kMaxIndividuals, n))
      return refused("count must be a whole number from 1 to " + std::to_string(kMaxIndividuals));
    count = static_cast<std::int64_t>(n);
    call.words.insert(call.words.end(), {"--count", *k});
  }
  std::int64_t individuals = 0;
  // A reference's own xCOUNT takes the place of count rather than multiplying it: 1:1 and 1:2x3
  // with count=5 make 5 + 3 = 8.
  for (const std::string& r : refs) individuals += individualsOf(r, count);
  if (individuals > kMaxIndividuals)
    return refused("at most " + std::to_string(kMaxIndividuals) + " individuals per request");
  if (const std::string* chaos = single(query, "chaos")) {
    if (*chaos != "on" && *chaos != "off") return refused("chaos must be on or off");
    call.words.insert(call.words.end(), {"--chaos", *chaos});
  }
  call.format = page ? "html" : "json";
  // html is not accepted here, so a call with that format can come only from pageCall.
  if (const std::string* format = single(query, "format")) {
    if (*format != "json" && *format != "table" && *format != "markdown" && *format != "csv")
      return refused("format must be json, table, markdown or csv");
    call.format = *format;
  }
  call.words.insert(call.words.end(), {"--format", call.format});
  if (const std::string* explain = single(query, "explain")) {
    if (*explain != "on" && *explain != "off") return refused("explain must be on or off");
    if (*explain == "on") call.words.push_back("--explain");
    if (*explain == "on" && individuals > kMaxExplainedIndividuals)
      return refused("at most " + std::to_string(kMaxExplainedIndividuals) +
                     " individuals per request with their explanation");
  }
  // Ends the options, so that a creature beginning with - is read as a creature. keepCall looks
  // for this word, and none of the words pushed before it can equal it.
  call.words.push_back("--");
  call.words.insert(call.words.end(), refs.begin(), refs.end());
  return call;
}

// The name of a kept encounter: some text, once.
std::string badName(const Query& query, const std::string*& name) {
  // Hands the name back through the reference, pointing into query; it stays null when the
  // parameter is missing. The caller may use it only after an empty result.
  name = single(query, "name");
  if (name == nullptr || name->empty()) return "give the encounter's name: name=NAME";
  return badText("name", *name);
}

// Needs a call that was not refused, since words.front() must exist. Stats, find, list and
// encounters fall through to the last line; a roll's table ends as plain text.
std::string contentTypeOf(const Call& call) {
  const std::string& command = call.words.front();
  if (command == "track") return "text/plain; charset=utf-8";
  if (command == "show" || command == "keep") return "application/x-ndjson; charset=utf-8";
  if (command == "roll") {
    if (call.format == "html") return "text/html; charset=utf-8";
    if (call.format == "json") return "application/x-ndjson; charset=utf-8";
    if (call.format == "csv") return "text/csv; charset=utf-8";
    if (call.format == "markdown") return "text/markdown; charset=utf-8";
    return "text/plain; charset=utf-8";
  }
  return "application/json; charset=utf-8";
}

// A command's message without its name and the server's folders.
std::string messageOf(std::string err, const std::string& command, const CommandPlaces& places) {
  for (const std::filesystem::path& dir : {places.dataDir, places.store.parent_path()}) {
    const std::string folder = dir.string();
    if (folder.empty()) continue;
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    for (std::size_t at = err.find(prefix); at != std::string::npos; at = err.find(prefix, at))
      err.erase(at, prefix.size());
  }
  std::string message;
  std::size_t from = 0;
  while (from < err.size()) {
    std::size_t end = err.find('\n', from);
    if (end == std::string::npos) end = err.size();
    std::string line = err.substr(from, end - from);
    from = end + 1;
    // Cut from each line separately: "roll: no creature" becomes "no creature". answerCall tests
    // the start of the result, so it depends on this.
    if (line.rfind(command + ": ", 0) == 0) line.erase(0, command.size() + 2);
    // keep rolls as roll does, and says so in roll's words.
    if (command == "keep" && line.rfind("roll: ", 0) == 0) line.erase(0, 6);
    if (line.empty()) continue;
    if (!message.empty()) message += '\n';
    message += line;
  }
  return message.empty() ? "the command failed" : message;
}

// The page's roll-again line, "<p>もう一度振るには：<code>…</code></p>",
// with the server's command instead of the one naming its folder.
void replaceRollAgain(std::string& page, const std::vector<std::string>& words) {
  static const std::string open = "<p>もう一度振るには：<code>";
  static const std::string close = "</code></p>\n";
  const std::size_t at = page.find(open);
  if (at == std::string::npos) return;
  const std::size_t from = at + open.size();
  const std::size_t end = page.find(close, from);
  if (end == std::string::npos) return;
  std::string shown;
  html::appendText(shown, pageRollAgainCommand(words));
  page.replace(from, end - from, shown);
}

}  // namespace

// Only a full four bytes end the loop: a call interrupted by a signal returns -1 and is made
// again, so the starting zero is not handed out as if it had been drawn.
std::uint32_t randomSeed() {
  std::uint32_t seed = 0;
  while (::getrandom(&seed, sizeof seed, 0) != static_cast<ssize_t>(sizeof seed)) {
  }
  return seed;
}

// Dumps on one line and leaves non-ASCII text unescaped. Bytes that are not UTF-8 become the
// replacement character; nlohmann's default would throw, which matters because a message can carry
// a command's own error output.
std::string errorJson(const std::string& message) {
  return nlohmann::json{{"error", message}}.dump(-1, ' ', false,
                                                 nlohmann::json::error_handler_t::replace);
}

Call rollCall(const Query& query, const SeedSource& seeds) {
  return encounterCall(query, seeds, false);
}

Call pageCall(const Query& query, const SeedSource& seeds) {
  return encounterCall(query, seeds, true);
}

Call statsCall(const Query& query) {
  if (std::string bad = badParameters(query, {"c", "chaos"}); !bad.empty()) return refused(bad);
  const std::string* c = single(query, "c");
  if (c == nullptr) return refused("give a creature: c=CATEGORY:ID or c=NAME");
  if (std::string bad = badText("c", *c); !bad.empty()) return refused(bad);
  Call call;
  call.words = {"stats", "--format", "json"};
  if (const std::string* chaos = single(query, "chaos")) {
    if (*chaos != "on" && *chaos != "off") return refused("chaos must be on or off");
    call.words.insert(call.words.end(), {"--chaos", *chaos});
  }
  call.words.insert(call.words.end(), {"--", *c});
  return call;
}

// Only a missing q is refused as such; an empty one passes badText and goes to the command as an
// empty word.
Call findCall(const Query& query) {
  if (std::string bad = badParameters(query, {"q"}); !bad.empty()) return refused(bad);
  const std::string* q = single(query, "q");
  if (q == nullptr) return refused("give a text to find: q=TEXT");
  if (std::string bad = badText("q", *q); !bad.empty()) return refused(bad);
  Call call;
  call.words = {"find", "--format", "json", "--", *q};
  return call;
}

Call listCall(const Query& query) {
  if (std::string bad = badParameters(query, {"category"}); !bad.empty()) return refused(bad);
  const std::string* category = single(query, "category");
  std::uint64_t n = 0;
  if (category == nullptr || !decimal(*category, 1, 3, n))
    return refused("category must be 1, 2 or 3");
  Call call;
  call.words = {"list", "--format", "json", "--", *category};
  return call;
}

// With no known names, every parameter but token is refused.
Call encountersCall(const Query& query) {
  if (std::string bad = badParameters(query, {}); !bad.empty()) return refused(bad);
  Call call;
  call.words = {"encounters", "--format", "json"};
  return call;
}

Call showCall(const Query& query) {
  if (std::string bad = badParameters(query, {"name"}); !bad.empty()) return refused(bad);
  const std::string* name = nullptr;
  if (std::string bad = badName(query, name); !bad.empty()) return refused(bad);
  Call call;
  call.words = {"show", "--format", "json", "--", *name};
  return call;
}

// Builds a roll's words from a part of the query, then rewrites them. With name=A, c=1:1, seed=7
// and note=N, "roll --seed 7 --format json -- 1:1" becomes "keep --seed 7 --format json --note N
// -- A 1:1". The checks on creatures, seed and chaos are therefore those of rollCall.
Call keepCall(const Query& query, const SeedSource& seeds) {
  if (std::string bad =
          badParameters(query, {"name", "c", "seed", "chaos", "note", "replace"}, "c");
      !bad.empty())
    return refused(bad);
  const std::string* name = nullptr;
  if (std::string bad = badName(query, name); !bad.empty()) return refused(bad);
  // The creatures, seed and chaos as a roll reads them.
  Query roll;
  // Only these keys are copied, because encounterCall would refuse name, note and replace as
  // unknown. Repeated creatures keep their order.
  for (const char* key : {"c", "seed", "chaos"})
    for (auto [it, end] = query.equal_range(key); it != end; ++it) roll.emplace(key, it->second);
  Call call = encounterCall(roll, seeds, false);
  if (!call.error.empty()) return call;
  call.words.front() = "keep";
  std::vector<std::string> options;
  if (const std::string* note = single(query, "note"); note != nullptr && !note->empty()) {
    if (std::string bad = badText("note", *note); !bad.empty()) return refused(bad);
    options.insert(options.end(), {"--note", *note});
  }
  if (const std::string* replace = single(query, "replace")) {
    if (*replace != "on" && *replace != "off") return refused("replace must be on or off");
    if (*replace == "on") options.push_back("--replace");
  }
  // The first -- is the one encounterCall put before the creatures. It is looked up while the note
  // is still outside the words, so a note reading -- cannot be taken for it.
  auto dashes = std::find(call.words.begin(), call.words.end(), "--");
  // Inserting invalidates the old iterator, so insert's result, the first new word, is moved on by
  // the number of options to stand on the -- again. With no options it is already there.
  dashes = call.words.insert(dashes, options.begin(), options.end()) +
           static_cast<std::ptrdiff_t>(options.size());
  call.words.insert(dashes + 1, *name);
  return call;
}

Call trackCall(const Query& query) {
  if (std::string bad = badParameters(query, {"name", "action", "a", "through"}, "a"); !bad.empty())
    return refused(bad);
  const std::string* name = nullptr;
  if (std::string bad = badName(query, name); !bad.empty()) return refused(bad);
  // Without an action track opens its screen, which a server never does.
  static const std::set<std::string> actions = {"hit",   "heal", "armour", "spend",
                                                "note",  "out",  "in",     "where",
                                                "round", "pc",   "remove", "undo"};
  const std::string* action = single(query, "action");
  if (action == nullptr || !actions.contains(*action))
    return refused(
        "give an action: action=hit, heal, armour, spend, note, out, in, where, round, pc, "
        "remove or undo");
  Call call;
  call.words = {"track"};
  if (const std::string* through = single(query, "through")) {
    if (*through != "on" && *through != "off") return refused("through must be on or off");
    // Refused for other actions even when through is off.
    if (*action != "hit") return refused("through is for a hit only");
    if (*through == "on") call.words.push_back("--through-armour");
  }
  call.words.insert(call.words.end(), {"--", *name, *action});
  std::size_t words = 0;
  for (auto [it, end] = query.equal_range("a"); it != end; ++it) {
    // Counted before the word is checked or added: the ninth refuses the whole call.
    if (++words > 8) return refused("at most 8 words of an action");
    if (std::string bad = badText("a", it->second); !bad.empty()) return refused(bad);
    call.words.push_back(it->second);
  }
  return call;
}

// Rebuilds the command line from a call's words, leaving out the -- where no creature needs it:
// apart from any quoting by shellWord, "roll --seed 7 --format html -- 1:1" is shown as "bestiaron
// roll --seed 7 --format html 1:1".
std::string pageRollAgainCommand(const std::vector<std::string>& words) {
  std::string command = "bestiaron";
  bool positional = false;
  for (const std::string& w : words) {
    if (w == "--") {
      positional = true;
      continue;
    }
    // A creature word that looks like an option needs the "--" before it.
    if (positional && !w.empty() && w.front() == '-' && command.find(" -- ") == std::string::npos)
      command += " --";
    command += " " + shellWord(w);
  }
  return command;
}

// A refused call is answered before anything runs, which also keeps words.front() off its empty
// words. Otherwise the command's exit status decides between its output and its message.
Answer answerCall(const Call& call, const CommandPlaces& places) {
  Answer answer;
  if (!call.error.empty()) {
    answer.status = call.status;
    answer.contentType = "application/json; charset=utf-8";
    answer.body = errorJson(call.error) + "\n";
    return answer;
  }
  CommandResult result = runCommandWords(call.words, places);
  const std::string& command = call.words.front();
  // Added before the status is looked at, so a failed roll or keep reports its seed as well.
  if (command == "roll" || command == "keep")
    answer.headers.emplace_back("X-Bestiaron-Seed", std::to_string(call.seed));
  if (result.status != 0) {
    const std::string message = messageOf(result.err, command, places);
    // Works on the cleaned message: with "roll: " still in front, neither text would be at
    // position 0 and a missing creature would get 400 instead of 404.
    const bool missing =
        message.rfind("no creature", 0) == 0 || message.rfind("no encounter", 0) == 0;
    answer.status = result.status == 2 ? (missing ? 404 : 400) : 500;
    answer.contentType = "application/json; charset=utf-8";
    answer.body = errorJson(message) + "\n";
    return answer;
  }
  answer.contentType = contentTypeOf(call);
  answer.body = std::move(result.out);
  // Uses call.words, so the line shows the seed that was rolled even when the request gave none.
  if (call.format == "html") replaceRollAgain(answer.body, call.words);
  return answer;
}

}  // namespace bestiaron::web
