// Creature files for the benchmarks: a full file of 99 records as heavy as
// the loader allows a sheet to show (seven weapons, ten skills, eight
// description lines), written once into a directory of its own.
#pragma once

#include <filesystem>
#include <string>

namespace bestiaron::bench {

inline constexpr int kBenchCreatures = 99;

// The Shift-JIS bytes, CR LF line ends, of a file of `count` records.
std::string benchCreatureFile(int count);

// A fresh directory holding ZX_1.ZXM with 99 records; removed at the end.
class BenchDataDir {
 public:
  BenchDataDir();
  ~BenchDataDir();
  BenchDataDir(const BenchDataDir&) = delete;
  BenchDataDir& operator=(const BenchDataDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace bestiaron::bench
