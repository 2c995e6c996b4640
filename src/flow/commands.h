// The commands of the bestiaron executable. Each adds itself to the CLI11
// application; its callback stores the exit status in `status`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace bestiaron {

// Exit statuses of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadFile = 1;
inline constexpr int kExitUsage = 2;

struct CommandContext {
  int status = kExitOk;
};

// --data-dir DIR on `app`, bound to `dir` (default: $BESTIARON_DATA_DIR when
// set and not empty, else the current directory).
void addDataDirOption(CLI::App& app, std::filesystem::path& dir);

// No command: the interactive generator.
void addInteractiveCommand(CLI::App& app, CommandContext& ctx);
void addListCommand(CLI::App& app, CommandContext& ctx);
void addCheckCommand(CLI::App& app, CommandContext& ctx);
void addRollCommand(CLI::App& app, CommandContext& ctx);

// The seed start-up takes from the time of day: floor(t * 0.5), t in
// seconds since midnight with hundredths.
std::uint32_t timeOfDaySeed();

}  // namespace bestiaron
