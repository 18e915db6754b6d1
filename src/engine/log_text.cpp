/*
 * Turns text into printable ASCII for a log line; the backslash is escaped too, so input cannot
 * imitate an escape: a newline becomes \x0A, a backslash \x5C.
 */
#include "engine/log_text.h"

namespace wf {

std::string EscapeForLog(std::string_view text) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            escaped += c;
        } else {
            escaped += "\\x";
            escaped += Digits[byte >> 4];
            escaped += Digits[byte & 0x0F];
        }
    }
    return escaped;
}

}  // namespace wf
