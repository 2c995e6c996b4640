// zxm_encode SOURCE OUTPUT: writes the creature file made from a UTF-8 source
// (Shift-JIS, CR LF). On a refusal it prints SOURCE:LINE and writes nothing.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "library/creature_source.h"

namespace {

bool readWhole(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return !in.bad();
}

// Through a temporary file beside the output, so that a failed write never
// leaves a half creature file in place of a good one.
bool writeWhole(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zxm_encode SOURCE.txt OUTPUT.ZXM\n";
    return 2;
  }
  const std::filesystem::path source = argv[1];
  const std::filesystem::path output = argv[2];
  std::string text;
  if (!readWhole(source, text)) {
    std::cerr << source.string() << ": cannot read\n";
    return 1;
  }
  std::string encoded;
  try {
    encoded = bestiaron::encodeCreatureSource(text);
  } catch (const bestiaron::CreatureSourceError& e) {
    std::cerr << source.string() << ":" << e.line() << ": " << e.what() << "\n";
    return 1;
  }
  if (!writeWhole(output, encoded)) {
    std::cerr << output.string() << ": cannot write\n";
    return 1;
  }
  return 0;
}
