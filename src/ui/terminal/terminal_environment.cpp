// The terminal's environment: TERM, the colour variables, ESCDELAY and the
// locale, read once at start.
#include "ui/terminal/terminal_environment.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "ui/terminal/terminal_keys.h"

namespace bestiaron {

namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

const char* orNull(const std::optional<std::string>& value) {
  return value ? value->c_str() : nullptr;
}

bool startsWith(std::string_view s, std::string_view head) {
  return s.substr(0, head.size()) == head;
}

// Families of terminals that understand the xterm sequences the program
// sends, known by name even where the terminfo database lacks their entry
// (kitty's or foot's on a server reached by ssh): the name itself, or it
// followed by "-" or ".", as in xterm-256color, screen.xterm-256color.
constexpr std::string_view kFamilies[] = {
    "xterm",  "screen", "tmux",   "rxvt",        "urxvt",   "linux",       "vt100",
    "vt102",  "vt220",  "vt320",  "vt420",       "vt520",   "ansi",        "konsole",
    "gnome",  "vte",    "kitty",  "alacritty",   "foot",    "wezterm",     "st",
    "mlterm", "putty",  "iterm",  "iTerm2",      "contour", "ms-terminal", "cygwin",
    "eterm",  "Eterm",  "mintty", "terminology", "ghostty", "rio",         "xterm-ghostty",
};

bool inFamily(std::string_view term) {
  return std::any_of(std::begin(kFamilies), std::end(kFamilies), [term](std::string_view f) {
    return term == f || (startsWith(term, f) && (term[f.size()] == '-' || term[f.size()] == '.'));
  });
}

// Kinds that exist in terminfo but cannot place the cursor, or say that
// nobody knows the terminal.
bool screenless(std::string_view term) {
  return term == "dumb" || startsWith(term, "dumb-") || term == "unknown";
}

// The terminfo database's layout: <dir>/<first letter>/<name>, or the first
// letter in hexadecimal (macOS).
bool terminfoKnows(const std::string& term, const std::vector<std::filesystem::path>& dirs) {
  if (term.find('/') != std::string::npos || term[0] == '.') return false;
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
  for (const auto& dir : dirs) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(dir / term.substr(0, 1) / term, ec) ||
        std::filesystem::is_regular_file(dir / hex / term, ec))
      return true;
  }
  return false;
}

// A value for a message: control and non-ASCII bytes as "?".
std::string printable(std::string_view text) {
  std::string out;
  for (const char c : text.substr(0, 64)) out += c >= 0x20 && c < 0x7F ? c : '?';
  return out;
}

// The variable that decides the character set, as NAME=value; empty when
// none is set (the C locale).
std::string localeSource(const TerminalEnvironment& env) {
  const std::pair<const char*, const std::optional<std::string>*> order[] = {
      {"LC_ALL", &env.lcAll}, {"LC_CTYPE", &env.lcCtype}, {"LANG", &env.lang}};
  for (const auto& [name, value] : order)
    if (*value && !(*value)->empty()) return std::string(name) + "=" + **value;
  return "";
}

bool namesUtf8(std::string_view locale) {
  std::string lower;
  for (const char c : locale)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

// What the C library says of a locale whose name does not tell (en_US may
// be UTF-8 or Latin-1, as it was generated); false when it cannot load it.
bool loadsAsUtf8(const std::string& locale) {
  const locale_t loc = newlocale(LC_CTYPE_MASK, locale.c_str(), static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return false;
  const bool utf8 = std::string_view(nl_langinfo_l(CODESET, loc)) == "UTF-8";
  freelocale(loc);
  return utf8;
}

}  // namespace

TerminalEnvironment TerminalEnvironment::fromProcess() {
  TerminalEnvironment env;
  env.term = variable("TERM");
  env.colorTerm = variable("COLORTERM");
  env.noColor = variable("NO_COLOR");
  env.escDelay = variable("ESCDELAY");
  env.lcAll = variable("LC_ALL");
  env.lcCtype = variable("LC_CTYPE");
  env.lang = variable("LANG");
  // Where ncurses looks, in its order.
  if (const auto dir = variable("TERMINFO"); dir && !dir->empty()) env.terminfoDirs.push_back(*dir);
  if (const auto home = variable("HOME"); home && !home->empty())
    env.terminfoDirs.push_back(std::filesystem::path(*home) / ".terminfo");
  if (const auto dirs = variable("TERMINFO_DIRS")) {
    std::string_view rest = *dirs;
    for (;;) {
      const std::size_t colon = rest.find(':');
      const std::string_view one = rest.substr(0, colon);
      env.terminfoDirs.emplace_back(one.empty() ? std::string_view("/usr/share/terminfo") : one);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"})
    env.terminfoDirs.emplace_back(dir);
  return env;
}

std::optional<std::string> unusableTerminalMessage(const TerminalEnvironment& env) {
  if (!env.term || env.term->empty())
    return "端末の種類 (TERM) が設定されていないので、画面を表示できません。\n"
           "TERM is not set, so the screen cannot be shown: set it to the terminal's type "
           "(for most, TERM=xterm-256color).";
  const std::string& term = *env.term;
  if (screenless(term))
    return "この端末 (TERM=" + printable(term) +
           ") はカーソルを動かせないので、画面を表示できません。\n"
           "This terminal (TERM=" +
           printable(term) +
           ") cannot move its cursor, so the screen cannot be shown: run bestiaron in a terminal "
           "emulator such as xterm.";
  if (inFamily(term) || terminfoKnows(term, env.terminfoDirs)) return std::nullopt;
  return "端末の種類 TERM=" + printable(term) + " が分からないので、画面を表示できません。\n" +
         "The terminal type TERM=" + printable(term) +
         " is unknown, so the screen cannot be shown: set TERM to the terminal's type (for "
         "most, TERM=xterm-256color).";
}

std::optional<std::string> localeWarning(const TerminalEnvironment& env) {
  const std::string source = localeSource(env);
  const std::string locale = source.substr(source.find('=') + 1);
  if (!source.empty() && (namesUtf8(locale) || loadsAsUtf8(locale))) return std::nullopt;
  const std::string which =
      source.empty() ? "C, as none of LC_ALL, LC_CTYPE and LANG is set" : printable(source);
  return "warning: the locale (" + which +
         ") is not UTF-8; the screen is sent as UTF-8 all the same, which the terminal must show";
}

std::optional<TerminalSettings> terminalSettings(ColourMode requested,
                                                 const TerminalEnvironment& env,
                                                 std::ostream& err) {
  if (const auto message = unusableTerminalMessage(env)) {
    err << "bestiaron: " << *message << '\n';
    return std::nullopt;
  }
  if (const auto warning = localeWarning(env)) err << "bestiaron: " << *warning << '\n';
  TerminalSettings settings;
  settings.colours =
      resolveColourMode(requested, orNull(env.term), orNull(env.colorTerm), orNull(env.noColor));
  settings.escapeDelayMs = escapeDelayFrom(orNull(env.escDelay));
  return settings;
}

}  // namespace bestiaron
