// Two outputs of one roll.
#include "report/render/tee_renderer.h"

#include <utility>

namespace bestiaron {

TeeRenderer::TeeRenderer(RollRenderer& main, RollRenderer& side, OutputSink sink)
    : main_(main), side_(side), sink_(std::move(sink)) {
  // A step is appended whole before flush() checks the size, so the buffer can pass one block; the
  // second block's room takes that excess.
  buffer_.reserve(kOutputBlockBytes * 2);
}

void TeeRenderer::flush(bool always) {
  if (buffer_.empty() || (!always && buffer_.size() < kOutputBlockBytes)) return;
  // After a refusal the sink is not called again, but the buffer is still cleared, so it cannot
  // grow with the roll.
  if (written_) written_ = sink_(buffer_);
  buffer_.clear();
}

void TeeRenderer::beginRoll(const RollInfo& roll, std::string& out) {
  main_.beginRoll(roll, out);
  side_.beginRoll(roll, buffer_);
  flush(false);
}

void TeeRenderer::beginKind(const KindReport& kind, std::string& out) {
  main_.beginKind(kind, out);
  side_.beginKind(kind, buffer_);
  flush(false);
}

void TeeRenderer::individual(const KindReport& kind, const IndividualReport& individual,
                             std::string& out) {
  main_.individual(kind, individual, out);
  side_.individual(kind, individual, buffer_);
  flush(false);
}

void TeeRenderer::endRoll(std::string& out) {
  main_.endRoll(out);
  side_.endRoll(buffer_);
  // Forced, since what remains may be less than a block.
  flush(true);
}

}  // namespace bestiaron
