// Creature references: reading a word, finding names, the messages of what
// does not resolve.
#include "flow/commands/creature_reference.h"

#include <algorithm>
#include <charconv>

#include "flow/commands/file_problems.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "text/codec.h"
#include "text/search_folding.h"
#include "text/shown_text.h"
#include "text/utf8.h"

namespace bestiaron {

namespace {

// The most candidates a message lists; the rest are counted.
constexpr std::size_t kListedCandidates = 10;
// The most similar names offered for a name that matches nothing.
constexpr std::size_t kSimilarNames = 5;

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number of digits only; a leading zero means nothing. Empty when
// it is above `limit`.
std::optional<std::int64_t> decimal(std::string_view digits, std::int64_t limit) {
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (ec != std::errc() || end != digits.data() + digits.size() || v > limit) return std::nullopt;
  return v;
}

// What the user typed, for a message: control characters as "?".
std::string shownWord(std::string_view utf8Text) {
  std::string out;
  for (const char c : utf8Text) {
    const auto b = static_cast<unsigned char>(c);
    out += b < 0x20 || b == 0x7F ? '?' : c;
  }
  return out;
}

std::string quotedWord(std::string_view utf8Text) { return "\"" + shownWord(utf8Text) + "\""; }

std::string referenceOf(const CreatureMatch& c) {
  return std::to_string(c.category) + ":" + std::to_string(c.id);
}

// "  1:12  聖堂騎士" lines, at most kListedCandidates of them.
std::string candidateLines(const std::vector<CreatureMatch>& candidates, std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < candidates.size() && i < kListedCandidates; ++i) {
    std::string reference = referenceOf(candidates[i]);
    reference.resize(std::max<std::size_t>(reference.size(), 4), ' ');  // "3:99" is the longest
    out += "\n  " + reference + "  " + sjis::printableUtf8(candidates[i].name);
  }
  if (candidates.size() > kListedCandidates)
    out += "\n  ... and " + std::to_string(candidates.size() - kListedCandidates) +
           " more: bestiaron find " + quotedWord(text) + " lists them all";
  return out;
}

struct FoldedName {
  const CreatureMatch* creature;
  std::string folded;
};

std::vector<FoldedName> foldedNames(CreatureCatalogue& catalogue) {
  std::vector<FoldedName> names;
  for (const CreatureMatch& c : catalogue.everyCreature())
    names.push_back({&c, foldForSearch(sjis::toUtf8(c.name))});
  return names;
}

// The names that hold the most of the characters of `folded` (at least
// half of them): what a slip of the keyboard or a wrong kanji may have meant.
std::vector<CreatureMatch> similarNames(const std::vector<FoldedName>& names,
                                        std::string_view folded) {
  std::vector<std::string_view> characters;
  for (std::size_t i = 0; i < folded.size();) {
    const std::size_t from = i;
    utf8::decode(folded, i);
    const std::string_view c = folded.substr(from, i - from);
    if (c != " " && std::find(characters.begin(), characters.end(), c) == characters.end())
      characters.push_back(c);
  }
  const std::size_t needed = std::max<std::size_t>(1, (characters.size() + 1) / 2);
  std::vector<std::pair<std::size_t, const CreatureMatch*>> scored;
  for (const FoldedName& n : names) {
    std::size_t score = 0;
    for (const std::string_view c : characters) score += n.folded.find(c) != std::string::npos;
    if (score >= needed) scored.emplace_back(score, n.creature);
  }
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<CreatureMatch> out;
  for (std::size_t i = 0; i < scored.size() && i < kSimilarNames; ++i)
    out.push_back(*scored[i].second);
  return out;
}

// The creatures a name means: those whose whole name it is, else those
// whose names hold it.
std::vector<CreatureMatch> creaturesNamed(const std::vector<FoldedName>& names,
                                          std::string_view folded) {
  std::vector<CreatureMatch> whole, part;
  for (const FoldedName& n : names) {
    if (n.folded == folded)
      whole.push_back(*n.creature);
    else if (n.folded.find(folded) != std::string::npos)
      part.push_back(*n.creature);
  }
  return whole.empty() ? part : whole;
}

// Of several creatures a name folds to, those whose name is byte for byte
// what was typed (Ｂｅａｒ beside a Bear): the text meant them alone.
std::vector<CreatureMatch> typedExactly(std::vector<CreatureMatch> found, std::string_view typed) {
  if (found.size() < 2) return found;
  std::vector<CreatureMatch> exact;
  for (const CreatureMatch& c : found)
    if (sjis::toUtf8(c.name) == typed) exact.push_back(c);
  return exact.empty() ? found : exact;
}

// What was typed before the ASCII end `foldedEnd` of the folded word (a
// count such as "x3", a ":nochaos"): each of its characters folded from one
// typed character (x, ｘ or ×, a digit of either width), so the typed end
// is as many characters from the end of the word. The word itself when the
// end is not there.
std::string_view typedBeforeCount(std::string_view word, std::string_view foldedEnd) {
  std::size_t from = word.size();
  for (std::size_t n = 0; n < foldedEnd.size() && from > 0; ++n) {
    --from;
    while (from > 0 && (static_cast<unsigned char>(word[from]) & 0xC0) == 0x80) --from;
  }
  if (foldForSearch(word.substr(from)) != foldedEnd) return word;
  return word.substr(0, from);
}

CommandResult<ResolvedCreature> byNumber(CreatureCatalogue& catalogue, std::string_view word,
                                         std::string_view folded) {
  // CATEGORY:ID or CATEGORY:IDxCOUNT.
  const std::size_t colon = folded.find(':');
  const std::string_view categoryText = folded.substr(0, colon);
  std::string_view idText = folded.substr(colon + 1);
  std::string_view countText;
  const std::size_t x = idText.find('x');
  const bool hasCount = x != std::string_view::npos;
  if (hasCount) {
    countText = idText.substr(x + 1);
    idText = idText.substr(0, x);
  }
  if (!allDigits(idText) || (hasCount && !allDigits(countText)))
    return CommandError::usage(
        quotedWord(word) +
        " is not a creature: give CATEGORY ID or CATEGORY:ID (1:3), with xCOUNT "
        "for a count (1:3x4)");
  const auto category = decimal(categoryText, 3);
  if (!category || *category < 1)
    return CommandError::usage("in " + quotedWord(word) + ", CATEGORY must be 1, 2 or 3");
  const auto id = decimal(idText, kMaxCount);
  if (id && *id < 1)
    return CommandError::usage("in " + quotedWord(word) + ", the ID is 0: IDs count from 1");
  ResolvedCreature out;
  if (hasCount) {
    const auto count = decimal(countText, kMaxCount);
    if (!count || *count < 1)
      return CommandError::usage("in " + quotedWord(word) + ", the count must be 1 to " +
                                 std::to_string(kMaxCount));
    out.count = *count;
  }
  const int c = static_cast<int>(*category);
  const CreatureIndex* scanned = nullptr;
  try {
    scanned = &catalogue.index(c);
  } catch (const CreatureFileError& e) {
    return CommandError::badFile(e);
  }
  const CreatureIndex& index = *scanned;
  if (!id || *id > index.count())
    return CommandError::usage("no creature " + (id ? std::to_string(*id) : std::string(idText)) +
                               " in " + index.creatureFileName + ", which holds " +
                               std::to_string(index.count()) +
                               (index.count() == 1 ? " creature" : " creatures"));
  const int n = static_cast<int>(*id);
  out.creature = {c, n, index.creatureName(n)};
  return out;
}

CommandResult<ResolvedCreature> byName(CreatureCatalogue& catalogue, std::string_view word,
                                       const std::string& folded) {
  const std::vector<FoldedName> names = foldedNames(catalogue);
  if (names.empty() && !catalogue.failures().empty()) {
    // Nothing could be searched: the failure of the first file is the error.
    return CommandError::badFile(catalogue.failures().front());
  }
  // The whole word, then, when it ends in x and a number, what stands
  // before it with that number as the count.
  std::string name = folded;
  std::vector<CreatureMatch> found = typedExactly(creaturesNamed(names, name), word);
  std::int64_t count = 0;
  const std::size_t x = folded.find_last_of('x');
  if (found.empty() && x != std::string::npos && x > 0 &&
      allDigits(std::string_view(folded).substr(x + 1))) {
    const auto n = decimal(std::string_view(folded).substr(x + 1), kMaxCount);
    name = folded.substr(0, x);
    found = typedExactly(creaturesNamed(names, name),
                         typedBeforeCount(word, std::string_view(folded).substr(x)));
    if (!found.empty() && (!n || *n < 1))
      return CommandError::usage("in " + quotedWord(word) + ", the count must be 1 to " +
                                 std::to_string(kMaxCount));
    count = n.value_or(0);
  }
  if (found.size() == 1) return ResolvedCreature{found.front(), count, std::nullopt};
  if (found.empty()) {
    std::string message = "no creature's name holds " + quotedWord(word);
    const std::vector<CreatureMatch> similar = similarNames(names, folded);
    if (!similar.empty())
      message += "; similar names:" + candidateLines(similar, word);
    else
      message += " (bestiaron list CATEGORY shows every name)";
    return CommandError::usage(message);
  }
  // A name read with a count is quoted without it.
  const std::string shown =
      count > 0 ? quotedWord(name) + " (of " + quotedWord(word) + ")" : quotedWord(word);
  return CommandError::usage(
      shown + " matches " + std::to_string(found.size()) +
      " creatures; give one as CATEGORY:ID, or more of its name:" + candidateLines(found, name));
}

}  // namespace

const CreatureIndex& CreatureCatalogue::index(int category) {
  const auto k = static_cast<std::size_t>(category - 1);
  if (!indexes_[k]) {
    if (failure_[k] >= 0) throw failures_[static_cast<std::size_t>(failure_[k])];
    if (!files_[k]) files_[k].emplace(creatureFileIn(dataDir_, category, nullptr, Opening::Once));
    indexes_[k] = scanCreatureHeaders(*files_[k]);
  }
  return *indexes_[k];
}

const ByteSource& CreatureCatalogue::file(int category) {
  index(category);
  return *files_[static_cast<std::size_t>(category - 1)];
}

const std::vector<CreatureMatch>& CreatureCatalogue::everyCreature() {
  if (everyCreature_) return *everyCreature_;
  everyCreature_.emplace();
  for (int category = 1; category <= 3; ++category) {
    const auto k = static_cast<std::size_t>(category - 1);
    try {
      const CreatureIndex& list = index(category);
      for (int id = 1; id <= list.count(); ++id)
        everyCreature_->push_back({category, id, list.creatureName(id)});
    } catch (const CreatureFileError& e) {
      failure_[k] = static_cast<int>(failures_.size());
      failures_.push_back(e);
    }
  }
  return *everyCreature_;
}

std::vector<CreatureMatch> findCreatures(CreatureCatalogue& catalogue, std::string_view utf8Text) {
  const std::string folded = foldForSearch(utf8Text);
  std::vector<CreatureMatch> found;
  for (const FoldedName& n : foldedNames(catalogue))
    if (n.folded.find(folded) != std::string::npos) found.push_back(*n.creature);
  return found;
}

std::optional<std::string> notUtf8Message(std::string_view word) {
  for (std::size_t i = 0; i < word.size();)
    if (utf8::decode(word, i) < 0)
      return "\"" + shownText(word) + "\"" +
             " is not UTF-8 text: type names in UTF-8 (a terminal or a locale of another "
             "encoding sends other bytes)";
  return std::nullopt;
}

namespace {

// The chaos suffix a reference ends in, and the reference without it.
struct ChaosSuffix {
  std::string_view rest;
  std::optional<bool> chaos;
};

ChaosSuffix chaosSuffix(std::string_view word) {
  const std::string folded = foldForSearch(word);
  for (const auto& [suffix, chaos] : {std::pair{":nochaos", false}, std::pair{":chaos", true}}) {
    const std::string_view end(suffix);
    if (folded.size() > end.size() &&
        folded.compare(folded.size() - end.size(), end.size(), end) == 0)
      return {typedBeforeCount(word, end), chaos};
  }
  return {word, std::nullopt};
}

CommandResult<ResolvedCreature> resolveWithoutChaos(CreatureCatalogue& catalogue,
                                                    std::string_view word) {
  const std::string folded = foldForSearch(word);
  if (folded.find_first_not_of(' ') == std::string::npos)
    return CommandError::usage("an empty creature reference: give CATEGORY:ID or a name");
  const std::size_t colon = folded.find(':');
  if (colon != std::string::npos && allDigits(std::string_view(folded).substr(0, colon)))
    return byNumber(catalogue, word, folded);
  // A number alone, or with a count, is a CATEGORY or ID that lost its
  // partner, not a name.
  const std::size_t x = folded.find('x');
  if (allDigits(std::string_view(folded).substr(0, x)) &&
      (x == std::string::npos || allDigits(std::string_view(folded).substr(x + 1))))
    return CommandError::usage(
        quotedWord(word) + " is not a creature: give CATEGORY ID or CATEGORY:ID (1:3), or a name");
  return byName(catalogue, word, folded);
}

}  // namespace

CommandResult<ResolvedCreature> resolveCreatureReference(CreatureCatalogue& catalogue,
                                                         std::string_view typed) {
  // Broken UTF-8 would match the tail bytes of other characters.
  if (const auto message = notUtf8Message(typed)) return CommandError::usage(*message);
  const auto [word, chaos] = chaosSuffix(typed);
  CommandResult<ResolvedCreature> resolved = resolveWithoutChaos(catalogue, word);
  if (resolved) resolved->chaos = chaos;
  return resolved;
}

namespace {

// The old form CATEGORY ID, its numbers checked as every number of the
// command line is.
CommandResult<ResolvedCreature> byCategoryAndId(CreatureCatalogue& catalogue,
                                                const std::string& categoryWord,
                                                const std::string& idWord) {
  const std::string category = foldForSearch(categoryWord), id = foldForSearch(idWord);
  const auto c = decimal(category, 3);
  if (!c || *c < 1)
    return CommandError::usage("CATEGORY: " + shownWord(categoryWord) + " is not in 1 to 3");
  const std::string ids = "1 to " + std::to_string(kMaxCreatures);
  if (!allDigits(id))
    return CommandError::usage("ID: expected a whole number from " + ids +
                               " in decimal digits, not " + quotedWord(idWord));
  const auto n = decimal(id, kMaxCreatures);
  if (!n || *n < 1) return CommandError::usage("ID: " + shownWord(idWord) + " is not in " + ids);
  return byNumber(catalogue, categoryWord + " " + idWord, category + ":" + id);
}

}  // namespace

CommandResult<std::vector<ResolvedCreature>> resolveCreatureReferences(
    CreatureCatalogue& catalogue, const std::vector<std::string>& words) {
  for (const std::string& word : words)
    if (const auto message = notUtf8Message(word)) return CommandError::usage(*message);
  // Two words of which the first is a number alone: CATEGORY ID.
  if (words.size() == 2 && allDigits(foldForSearch(words[0]))) {
    CommandResult<ResolvedCreature> one = byCategoryAndId(catalogue, words[0], words[1]);
    if (!one) return one.error();
    return std::vector<ResolvedCreature>{std::move(*one)};
  }
  std::vector<ResolvedCreature> out;
  out.reserve(words.size());
  for (const std::string& word : words) {
    CommandResult<ResolvedCreature> one = resolveCreatureReference(catalogue, word);
    if (!one) return one.error();
    out.push_back(std::move(*one));
  }
  return out;
}

void reportUnsearchedFiles(const CreatureCatalogue& catalogue, std::string_view command,
                           std::ostream& err) {
  for (const CreatureFileError& e : catalogue.failures()) {
    err << command << ": not searched: ";
    reportCreatureFileError(err, e);
  }
}

CommandResult<CreatureTemplate> loadCreature(CreatureCatalogue& catalogue,
                                             const CreatureMatch& creature,
                                             const BuiltInTables& tables) {
  CreatureTemplate loaded;
  try {
    const CreatureIndex& index = catalogue.index(creature.category);
    loadCreatureTemplate(catalogue.file(creature.category), index, creature.id, tables, loaded);
  } catch (const CreatureFileError& e) {
    return CommandError::badFile(e);
  }
  return loaded;
}

int reportCommandError(const CreatureCatalogue& catalogue, const CommandError& error,
                       std::string_view command, std::ostream& err) {
  if (!error.file()) reportUnsearchedFiles(catalogue, command, err);
  error.report(command, err);
  return error.status();
}

}  // namespace bestiaron
