// Bytes in memory as a byte source.
#include "library/byte_source.h"

namespace bestiaron {

namespace {

class MemoryStream final : public ByteStream {
 public:
  explicit MemoryStream(std::string_view rest) : rest_(rest) {}
  // Hands over all the bytes at once and leaves an empty view, so the second call reports the end.
  std::string_view next() override { return std::exchange(rest_, std::string_view()); }

 private:
  std::string_view rest_;
};

}  // namespace

std::unique_ptr<ByteStream> MemoryBytes::open(std::uint64_t offset) const {
  // substr throws for an offset beyond the size; the test turns that into an empty pass.
  return std::make_unique<MemoryStream>(offset < bytes_.size() ? bytes_.substr(offset)
                                                               : std::string_view());
}

}  // namespace bestiaron
