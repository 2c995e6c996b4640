// Bytes that a user gave (a file name, a path from the environment, an
// argument, a character of a source) as a message shows them on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace bestiaron {

// The bytes as they are where they are printable UTF-8; in a visible
// escaped form where a terminal would obey or hide them: a control byte and
// any byte that is not UTF-8 as \xNN (\x1B for ESC), a C1 control and a
// format character (the bidirectional marks and embeddings such as U+202E,
// which reverses the rest of the line, zero-width characters, the byte order
// mark) as \uNNNN (\UNNNNNNNN beyond U+FFFF). A message built of such parts
// and the program's own text keeps every line to itself and shows the text
// in its order.
std::string shownText(std::string_view bytes);

// The same, keeping the line feeds between the lines of a message.
std::string shownLines(std::string_view bytes);

}  // namespace bestiaron
