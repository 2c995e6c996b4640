// What the two command-line files share: a word of a fixed list read into
// its enum value, and the lists of the options that more than one command
// takes.
#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "flow/commands/commands.h"

namespace bestiaron {

// --data-dir DIR on `app`, bound to `dir`, with its default and help as
// every command that reads creature files has them.
void addDataDirOption(CLI::App& app, std::filesystem::path& dir);

// A word of `choices` read into its enum value: a word outside them is
// refused as CLI::IsMember refuses it, so that the message names the words.
template <typename Enum>
CLI::Validator choiceOf(const std::vector<std::pair<std::string, Enum>>& choices) {
  std::vector<std::string> words;
  for (const auto& choice : choices) words.push_back(choice.first);
  const CLI::Validator member = CLI::IsMember(words);
  return CLI::Validator(
      [member, choices](std::string& value) -> std::string {
        std::string refused = member(value);
        if (!refused.empty()) return refused;
        for (const auto& [word, e] : choices)
          if (word == value) value = std::to_string(static_cast<int>(e));
        return std::string();
      },
      "", "choice");
}

// The formats of roll, and of keep, which rolls as roll does.
inline const std::vector<std::pair<std::string, RollFormat>> kRollFormats = {
    {"sheet", RollFormat::Sheet},       {"json", RollFormat::Json}, {"table", RollFormat::Table},
    {"markdown", RollFormat::Markdown}, {"csv", RollFormat::Csv},   {"html", RollFormat::Html}};

}  // namespace bestiaron
