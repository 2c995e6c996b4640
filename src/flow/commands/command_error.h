// What a command can fail at, as a value: a usage error with its message,
// or a creature file that could not be read. A step of a command returns
// CommandResult<T> (its value or the error), the command reports the error
// once with its own name and ends with the error's exit status.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "flow/commands/commands.h"
#include "library/creature_file_error.h"

namespace bestiaron {

// A value of T, or the error E that kept it from being made.
template <typename T, typename E>
class [[nodiscard]] Expected {
  static_assert(!std::is_same_v<T, E>);

 public:
  Expected(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Expected(E error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool hasValue() const { return v_.index() == 0; }
  explicit operator bool() const { return hasValue(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const E& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, E> v_;
};

class CommandError {
 public:
  // The words given do not say what to do (status kExitUsage). The message
  // is UTF-8, without the command's name.
  static CommandError usage(std::string message) {
    return CommandError(kExitUsage, std::move(message), std::nullopt);
  }
  // A creature file is missing, unreadable or damaged (status kExitBadFile).
  static CommandError badFile(CreatureFileError file) {
    return CommandError(kExitBadFile, std::string(), std::move(file));
  }

  int status() const { return status_; }
  // The usage error's message; empty for a creature file.
  const std::string& message() const { return message_; }
  const std::optional<CreatureFileError>& file() const { return file_; }
  // "COMMAND: message" for a usage error; the file's own message for a
  // creature file, as every command reports one.
  void report(std::string_view command, std::ostream& err) const;

 private:
  CommandError(int status, std::string message, std::optional<CreatureFileError> file)
      : status_(status), message_(std::move(message)), file_(std::move(file)) {}
  int status_;
  std::string message_;
  std::optional<CreatureFileError> file_;
};

template <typename T>
using CommandResult = Expected<T, CommandError>;

}  // namespace bestiaron
