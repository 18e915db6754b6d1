/*
 * Keeps one process-wide set of report keys behind one mutex and answers whether a key is new. The
 * key builders give a resource's load, file and part failures different texts, so each is
 * remembered by itself. The warning functions at the end build their own key, ask TakeFirstReport
 * and write only when it answers true.
 */
#include "engine/report_once.h"

#include <mutex>
#include <set>

#include "engine/diagnostics.h"
#include "engine/log_text.h"
#include "engine/sprite.h"

namespace wf {
namespace {

struct RememberedReports {
    std::mutex mutex;
    std::set<std::string, std::less<>> keys;
};

RememberedReports& Remembered() {
    static RememberedReports reports;
    return reports;
}

}  // namespace

bool TakeFirstReport(std::string_view key) {
    if (key.empty()) {
        return true;
    }
    RememberedReports& reports = Remembered();
    // Covers both the lookup and the insert, so of two threads bringing the same new key just one
    // gets true.
    std::lock_guard lock(reports.mutex);
    if (reports.keys.find(key) != reports.keys.end()) {
        return false;
    }
    // Reached only by a key that is not in the set, so a repeat never empties it. With 4096 keys
    // stored, the next new one clears them and is then stored alone.
    if (reports.keys.size() >= MaxRememberedReports) {
        reports.keys.clear();
    }
    reports.keys.emplace(key);
    return true;
}

void ForgetReport(std::string_view key) {
    RememberedReports& reports = Remembered();
    std::lock_guard lock(reports.mutex);
    const auto found = reports.keys.find(key);
    if (found != reports.keys.end()) {
        reports.keys.erase(found);
    }
}

void ForgetAllReports() {
    RememberedReports& reports = Remembered();
    std::lock_guard lock(reports.mutex);
    reports.keys.clear();
}

std::string ResourceFailureKey(const ResourceName& name, std::uint16_t type) {
    if (name.IsEmpty()) {
        return {};
    }
    return "resource " + name.ToString() + " " + std::to_string(type);
}

std::string ResourceFileFailureKey(const ResourceName& name, std::uint16_t type) {
    if (name.IsEmpty()) {
        return {};
    }
    return "resource file " + name.ToString() + " " + std::to_string(type);
}

std::string ResourcePartFailureKey(const ResourceName& name, std::uint16_t type, std::int32_t part) {
    if (name.IsEmpty()) {
        return {};
    }
    return "resource part " + name.ToString() + " " + std::to_string(type) + " " + std::to_string(part);
}

void NoteResourceLoaded(const ResourceName& name, std::uint16_t type) {
    if (!name.IsEmpty()) {
        // Only the load failure key goes; the file and part keys of the same resource stay
        // remembered.
        ForgetReport(ResourceFailureKey(name, type));
    }
}

void WarnPictureNotDrawn(int line, const char* file, std::string_view what, const ResourceName& picture) {
    const std::string name =
        picture.IsEmpty() ? std::string("(no picture named)") : EscapeForLog(picture.ToString());
    // Pictures without a name share one key for each `what`.
    if (!TakeFirstReport("picture not drawn: " + std::string(what) + ": " + name)) {
        return;
    }
    const std::string message =
        std::string(what) + " could not be drawn: picture " + name + " is missing or damaged";
    ReportWarning(line, file, "picture present", message.c_str());
}

void WarnSpriteNotDrawn(int line, const char* file, std::string_view what, const Sprite& sprite) {
    const ResourceName& name = sprite.GetSpriteRef().GetName();
    WarnPictureNotDrawn(line, file, what, name.IsEmpty() ? sprite.GetSpriteAltRef().GetName() : name);
}

}  // namespace wf
