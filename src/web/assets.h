// The page's files (src/web/assets), built into the server by CMake: the
// server reads no file to serve them.
#pragma once

#include <string_view>
#include <vector>

namespace bestiaron::web {

struct Asset {
  std::string_view path;  // "/app.js"
  std::string_view contentType;
  std::string_view bytes;
};

const std::vector<Asset>& assets();

}  // namespace bestiaron::web
