// One roll rendered twice at once: into the roll's own output and into a
// second output with a sink of its own (`roll --html FILE` beside standard
// output), each streamed in blocks.
#pragma once

#include <string>

#include "report/model/encounter.h"
#include "report/model/roll_renderer.h"

namespace bestiaron {

// Hands every step to `main`, whose output goes into the roll's buffer, and
// to `side`, whose output goes to `sink` in blocks of kOutputBlockBytes. A
// sink that refuses a block gets no more, and the roll goes on; what the
// sink throws ends the roll.
class TeeRenderer final : public RollRenderer {
 public:
  TeeRenderer(RollRenderer& main, RollRenderer& side, OutputSink sink);
  void beginRoll(const RollInfo& roll, std::string& out) override;
  void beginKind(const KindReport& kind, std::string& out) override;
  void individual(const KindReport& kind, const IndividualReport& individual,
                  std::string& out) override;
  // Also hands the side's last block to its sink.
  void endRoll(std::string& out) override;

  // False once the sink has refused a block.
  bool sideWritten() const { return written_; }

 private:
  void flush(bool always);

  RollRenderer& main_;
  RollRenderer& side_;
  OutputSink sink_;
  std::string buffer_;
  bool written_ = true;
};

}  // namespace bestiaron
