// Feeds arbitrary bytes to the settings reader as a file's contents, reads a
// few keys, writes one and checks that the written text reads back the same
// and takes a second write the same way.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using wf::platform::SettingsFile;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    SettingsFile settings;
    if (!settings.LoadFromText(text)) {
        return 0;
    }
    // Loading keeps the text exactly.
    if (settings.ToText() != text) {
        std::abort();
    }
    settings.ReadInt("Game", "Speed", 1);
    settings.ReadInt("", "", 2);
    settings.ReadText("A", "k", "default");
    const std::string before = settings.ReadText("Program Options", "Display Driver", "none");

    if (!settings.WriteInt("Game", "Speed", -12345)) {
        return 0;
    }
    if (settings.ReadInt("Game", "Speed", 0) != -12345) {
        std::abort();
    }
    // The written text, parsed again, gives the same answers.
    SettingsFile reparsed;
    if (!reparsed.LoadFromText(settings.ToText()) || reparsed.ToText() != settings.ToText() ||
        reparsed.ReadInt("game", "speed", 0) != -12345 ||
        reparsed.ReadText("Program Options", "Display Driver", "none") != before) {
        std::abort();
    }
    // The object's lines are the lines of its text: a further write lands
    // alike on both.
    if (settings.WriteInt("Game", "Level", 3) != reparsed.WriteInt("Game", "Level", 3) ||
        settings.ToText() != reparsed.ToText()) {
        std::abort();
    }
    return 0;
}
