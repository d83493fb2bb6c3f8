/*
 * Turns text from outside into printable message text. Quoted and the quoted branch of ShownPath
 * escape byte by byte down to ASCII, while OneLine and the plain branch of ShownPath step through
 * whole UTF-8 sequences and keep the printable ones.
 */
#include "engine/core/MessageText.h"

#include <string>

namespace engine {

namespace {
void AppendEscaped(std::string& out, std::string_view text) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '\'') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            // High half first, then low: a newline, 0x0a, gives the digits 0 and a.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
}

// Length of the well-formed UTF-8 sequence at `i` that is printable (no C1 control), else 0.
std::size_t PrintableSequence(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7F)
        return 1;
    // The lead byte sets the length. 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could
    // only start overlong forms, so they give 0.
    const std::size_t n = c >= 0xC2 && c <= 0xDF   ? 2
                          : c >= 0xE0 && c <= 0xEF ? 3
                          : c >= 0xF0 && c <= 0xF4 ? 4
                                                   : 0;
    if (n == 0 || i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    if ((c == 0xC2 && c1 < 0xA0) || (c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) ||
        (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
        return 0; // C1 controls, overlong forms, surrogates, past U+10FFFF
    return n;
}
} // namespace

std::string Quoted(std::string_view token) {
    constexpr std::size_t kMaxBytes = 80;
    std::string out = "'";
    // The limit counts bytes before escaping, so 80 newlines still come out as 320 characters.
    AppendEscaped(out, token.substr(0, kMaxBytes));
    out += '\'';
    if (token.size() > kMaxBytes)
        out += "... (" + std::to_string(token.size()) + " bytes)";
    return out;
}

std::string OneLine(std::string_view message) {
    std::string out;
    for (std::size_t i = 0, n = 0; i < message.size(); i += n) {
        n = PrintableSequence(message, i);
        if (n > 0) {
            out.append(message.substr(i, n));
        } else {
            // Only one byte is escaped, so a good sequence right after a stray byte is still kept.
            n = 1;
            AppendEscaped(out, message.substr(i, 1));
        }
    }
    return out;
}

std::string ShownPath(std::string_view path) {
    constexpr std::size_t kMaxPlain = 200, kKept = 80;
    bool plain = !path.empty() && path.size() <= kMaxPlain;
    for (std::size_t i = 0, n = 0; plain && i < path.size(); i += n)
        plain = (n = PrintableSequence(path, i)) != 0;
    if (plain)
        return std::string(path);
    std::string out = "'";
    // Up to 180 bytes are escaped whole; a 300-byte path keeps bytes 0 to 79 and 220 to 299. A cut
    // inside a UTF-8 sequence does no harm, because each non-ASCII byte is escaped by itself.
    if (path.size() <= 2 * kKept + 20) {
        AppendEscaped(out, path);
        return out + "'";
    }
    AppendEscaped(out, path.substr(0, kKept));
    out += "... (" + std::to_string(path.size()) + " bytes) ...";
    AppendEscaped(out, path.substr(path.size() - kKept));
    return out + "'";
}

} // namespace engine
