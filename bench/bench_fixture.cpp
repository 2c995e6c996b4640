// The benchmarks' creature file.
#include "bench_fixture.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <vector>

#include "text/codec.h"

namespace bestiaron::bench {

namespace {

// Builds a creature file in memory and keeps a copy on disk for the life of one BenchDataDir. Each
// record is a list of lines without endings; benchCreatureFile converts every line to Shift-JIS
// and adds CR LF. The constructor writes that text into a new temporary directory, and the
// destructor deletes the directory.
std::vector<std::string> record(int n) {
  std::vector<std::string> lines = {"nam:", "試験用の霧喰いトカゲ　第" + std::to_string(n) + "号",
                                    "abi:"};
  // STR to APP: big dice for STR and SIZ, fixed INT, the rest 3D6-like.
  const char* dice[] = {"4,6,6,1", "3,6,0,1", "4,6,6,1", "0,0,7,1",
                        "3,6,0,1", "3,6,0,1", "2,6,0,1"};
  for (const char* d : dice) lines.push_back(d);
  // The numbers under arm:, skl: and dat: must equal the lines that follow: seven weapons, ten
  // skills, eight description lines. The first weapon is quoted because its name holds a comma.
  const std::vector<std::string> rest = {
      "mov:",
      "8,12",
      "typ:",
      "1,0",
      "ap1:",
      "7",
      "ap2:",
      "4,4,5,5,4,3,3",
      "arm:",
      "7",
      "ar2:",
      "\"噛みつき, 強\",1D10+1,55,-1,-1,-1",
      "尾の一撃,1D8,40,20,6,2",
      "爪（右）,1D6,50,30,-1,-3",
      "爪（左）,1D6,50,30,-1,-3",
      "体当たり,2D6,30,-1,-1,-2",
      "毒の霧,1D4,35,-1,-1,0",
      "踏みつけ,3D6,25,-1,-1,4",
      "skl:",
      "10",
      "sk%:",
      "1,30",
      "4,45",
      "7,25",
      "10,60",
      "13,15",
      "17,40",
      "21,55",
      "25,35",
      "30,20",
      "35,50",
      "dat:",
      "8",
  };
  lines.insert(lines.end(), rest.begin(), rest.end());
  for (int i = 1; i <= 8; ++i)
    lines.push_back("湿った森の奥に住み、霧を吸って生きるという大きなトカゲの" + std::to_string(i) +
                    "行目");
  return lines;
}

}  // namespace

std::string benchCreatureFile(int count) {
  std::string out = sjis::lit("; 試験用のクリーチャーファイル") + "\r\n";
  for (int n = 1; n <= count; ++n)
    for (const std::string& line : record(n)) out += sjis::lit(line) + "\r\n";
  return out;
}

BenchDataDir::BenchDataDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "bestiaron-bench-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so pattern names the real directory afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // benchmark opens it.
  std::ofstream(path_ / "ZX_1.ZXM", std::ios::binary) << benchCreatureFile(kBenchCreatures);
}

BenchDataDir::~BenchDataDir() {
  std::error_code ec;
  // The error_code overload reports failure without throwing from the destructor.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace bestiaron::bench
