/*
 * Turns a comma-separated list of name=number items into a NetFaults. ParseNetFaults splits the
 * text and looks each name up in a small table holding its upper limit and the field to fill,
 * while ReadValue checks the number. Values collect in a copy, which replaces the caller's struct
 * only once the last item has passed.
 */
#include "platform/net_faults.h"

#include <charconv>

namespace wf::platform {
namespace {

// from_chars skips no blanks and takes no sign, and the end check refuses leftovers, so 5x fails
// instead of reading as 5. Value is written only on success.
bool ReadValue(std::string_view text, std::uint32_t maximum, std::uint32_t& value) {
    if (text.empty()) {
        return false;
    }
    std::uint32_t read = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error != std::errc() || end != text.data() + text.size() || read > maximum) {
        return false;
    }
    value = read;
    return true;
}

}  // namespace

bool ParseNetFaults(std::string_view text, NetFaults& faults, std::string& error) {
    struct Key {
        std::string_view name;
        std::uint32_t maximum;
        std::uint32_t NetFaults::*field;
        bool seen;
    };
    Key keys[] = {{"drop", 100, &NetFaults::dropPercent, false},
                  {"delay", NetFaults::MaxDelayMs, &NetFaults::delayMs, false},
                  {"jitter", NetFaults::MaxDelayMs, &NetFaults::jitterMs, false},
                  {"seed", UINT32_MAX, &NetFaults::seed, false}};
    if (text.empty()) {
        error = "no faults named (drop=PERCENT,delay=MS,jitter=MS,seed=N)";
        return false;
    }
    // Starts from the caller's values, so a fault the text leaves out keeps its setting.
    NetFaults read = faults;
    std::size_t start = 0;
    // The <= gives a trailing comma one more round: for "drop=5," start reaches 7, the text's
    // size, and the empty item is refused.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string_view item =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const std::size_t equals = item.find('=');
        const std::string_view name = item.substr(0, equals);
        Key* key = nullptr;
        for (Key& candidate : keys) {
            if (candidate.name == name) {
                key = &candidate;
            }
        }
        if (equals == std::string_view::npos || key == nullptr) {
            error = "unknown fault '" + std::string(item) + "' (drop=PERCENT,delay=MS,jitter=MS,seed=N)";
            return false;
        }
        if (key->seen) {
            error = "fault '" + std::string(name) + "' given twice";
            return false;
        }
        key->seen = true;
        if (!ReadValue(item.substr(equals + 1), key->maximum, read.*(key->field))) {
            error = "fault '" + std::string(name) + "' needs a number from 0 to " + std::to_string(key->maximum);
            return false;
        }
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    faults = read;
    return true;
}

}  // namespace wf::platform
