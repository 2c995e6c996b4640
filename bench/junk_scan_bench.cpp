// The header scan of files that are mostly junk between records, from one
// to 32 megabytes: its time must grow with the size of the file and no
// faster (Google Benchmark fits the complexity), whatever the length of the
// lines it has to skip.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/creature_file.h"
#include "library/creature_file_bytes.h"

namespace bestiaron {
namespace {

constexpr char kRecord[] =
    "nam:\r\nbeast\r\nabi:\r\n1,6,0,1\r\n2,6,1,1\r\n3,6,2,1\r\n4,6,3,1\r\n5,6,4,1\r\n6,6,5,1\r\n"
    "7,6,6,1\r\nmov:\r\n3,6\r\ntyp:\r\n1,0\r\nap1:\r\n7\r\nap2:\r\n1,2,3,4,5,6,7\r\narm:\r\n0\r\n"
    "ar2:\r\nskl:\r\n0\r\nsk%:\r\ndat:\r\n0\r\n";

// `megabytes` of junk in lines of `lineLength` bytes, with a record after
// each megabyte.
std::string junkFile(long megabytes, long lineLength) {
  std::string line(static_cast<std::size_t>(lineLength), 'j');
  line += "\r\n";
  std::string bytes;
  const std::size_t megabyte = 1024 * 1024;
  for (long m = 0; m < megabytes; ++m) {
    for (std::size_t n = 0; n < megabyte; n += line.size()) bytes += line;
    bytes += kRecord;
  }
  return bytes;
}

void BM_ScanJunk(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "bestiaron-bench-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) std::abort();
  const std::string bytes = junkFile(state.range(0), state.range(1));
  std::ofstream(std::filesystem::path(dir) / "ZX_1.ZXM", std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const CreatureFileBytes file(creatureFilePath(dir, 1));
  CreatureIndex list;
  for (auto _ : state) {
    list = scanCreatureHeaders(file);
    benchmark::DoNotOptimize(list.count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.SetComplexityN(state.range(0));
  std::filesystem::remove_all(dir);
}
// Short lines (80 bytes) and lines of a quarter of a megabyte.
BENCHMARK(BM_ScanJunk)
    ->ArgsProduct({benchmark::CreateRange(1, 32, 2), {80}})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanJunk)
    ->ArgsProduct({benchmark::CreateRange(1, 32, 2), {256 * 1024}})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bestiaron
