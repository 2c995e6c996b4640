// The fight of a kept encounter as the tracker screen sees it, for the
// page: the store's own state (store/tracker_state.h: the snapshot with the
// log applied, and the strike-rank order) written as JSON, and the cheap
// mark of its last change that an open page polls. No rule of the tracker
// is here: every change goes through the `track` command.
#pragma once

#include <filesystem>

#include "web/api.h"

namespace bestiaron::web {

// GET /api/fight?name=NAME: round, participants in strike-rank order, each
// individual's HP/MP/FP and hit locations, the PCs, and `version`.
Answer fightAnswer(const Query& query, const std::filesystem::path& store);

// GET /api/fight/version?name=NAME: {"version": "…"}, which changes with
// every action, undo, reinforcement or replacement of the encounter.
Answer fightVersionAnswer(const Query& query, const std::filesystem::path& store);

}  // namespace bestiaron::web
