#pragma once

// Text from outside (tokens, paths, the system's reasons) made safe for a one-line message:
// no raw newline or control byte reaches the terminal, and a long token is cut.
#include <string>
#include <string_view>

namespace engine {

// A token from outside for a message: in single quotes, at most 80 bytes of it, with quotes,
// backslashes and bytes that are not printable ASCII escaped ("\x00"), and "..." when cut.
std::string Quoted(std::string_view token);

// A path for a message. A path of printable text (UTF-8 included) at most 200 bytes long is
// shown as it is; any other is quoted with its control and stray bytes escaped as Quoted()
// does, and a long one keeps its first and last 80 bytes ("... (N bytes) ..."), so the file
// name still shows.
std::string ShownPath(std::string_view path);

// A whole message kept to one line: control bytes and stray bytes escaped as "\x0a",
// printable text (UTF-8 too) as it is.
std::string OneLine(std::string_view message);

} // namespace engine
