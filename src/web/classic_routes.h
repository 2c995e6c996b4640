// The routes of the classic screen: open a session, press keys, see the
// screen, download a saved file, end it. Each change is a POST, which the
// guard lets through only from the server's own pages.
#pragma once

#include "web/classic_session.h"
#include "web/guarded_server.h"

namespace bestiaron::web {

//   POST /api/classic              {"seed": N, "chaos": "on"|"off"} (both optional)
//                                  201 and the view; 503 when the sessions are all taken
//   GET  /api/classic/ID           the view
//   POST /api/classic/ID/keys      {"keys": ["Enter", "ArrowDown", …]} → the view
//   POST /api/classic/ID/end       204
//   GET  /api/classic/ID/file/N    a file of a print/save, as a download
void addClassicRoutes(GuardedServer& server, ClassicSessions& sessions);

}  // namespace bestiaron::web
