// Character descriptions and the sorted name lists of the user folders.
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/string_table.h"
#include "party/world_party_support.h"
#include "platform/ascii_case.h"
#include "platform/file_system.h"

namespace wf {

using party_support::AccessedCreature;

namespace {

// A description equal to one of these two texts is recorded by the text id alone, so it takes no
// entry in the user text store.
constexpr std::int32_t StandardDescriptionA = 15882;
constexpr std::int32_t StandardDescriptionB = 33347;
// Slots run from 0 to 5, and each has its own text id, DescriptionTextBase plus the slot.
constexpr std::int32_t DescriptionSlots = 6;
// The most names a list holds (list C: StemListLimit and ShortListLimit).
constexpr std::size_t NameListLimit = 32767;
constexpr std::size_t StemListLimit = 32766;
constexpr std::size_t ShortListLimit = 16383;
// Compared exactly, so a mixed-case extension such as "Chr" is not listed.
constexpr std::string_view CharacterFileExtensions[] = {"chr", "CHR"};

// The part of a file name before its first '.'.
std::string LeadingPart(const std::string& fileName) {
    // Without a '.' find returns npos and the whole name is taken; a name that starts with '.'
    // gives an empty string, which ListNames skips.
    return fileName.substr(0, fileName.find('.'));
}

// The names a folder's files give (transform: the file name to the listed
// name, empty to skip the file), sorted once; equal names keep the order of
// the files. At most `limit` names.
std::vector<std::string> ListNames(const std::filesystem::path& folder,
                                   const std::function<std::string(const std::string&)>& transform,
                                   std::size_t limit) {
    std::vector<std::string> names;
    const std::optional<std::vector<platform::DirectoryEntry>> entries = platform::FindEntries(folder, "*");
    // A folder that cannot be listed gives an empty list, the same as a folder with no files.
    if (!entries) {
        return names;
    }
    for (const platform::DirectoryEntry& entry : *entries) {
        if (entry.isFolder) {
            continue;
        }
        std::string name = transform(entry.name);
        // A name from the folder reaches the resource manager: only safe ones.
        if (name.empty() || !IsSafeResourceName(name)) {
            continue;
        }
        // Only accepted names count towards the limit. The cut is made in the order of the
        // entries, before the sort, so the names kept are not necessarily the first ones
        // alphabetically.
        if (names.size() >= limit) {
            break;
        }
        names.push_back(std::move(name));
    }
    // Sorted by byte value, so upper case comes before lower case unless the transform has made
    // the names one case.
    std::stable_sort(names.begin(), names.end());
    return names;
}

}  // namespace

// On the host the text is sent to the peers and then stored here. On a client an edit made locally
// goes only to the host and the method returns; the client's creature changes when the method is
// called with fromHost set.
void World::ShowCharacterDescription(std::int32_t slot, std::string text, bool fromHost) {
    if (theApp == nullptr) {
        return;
    }
    if (slot < 0 || slot >= DescriptionSlots) {
        ReportWarning(__LINE__, __FILE__, "0 <= slot && slot < 6", "a description for no character slot");
        return;
    }
    // Texts from peers and players alike stay within the store's bound.
    if (text.size() > MaxDescriptionLength) {
        // Cut before the sending, so the text sent and the text stored have the same length.
        text.resize(MaxDescriptionLength);
    }
    if (party_support::InMultiplayerGame()) {
        if (party_support::IsHostSide()) {
            static_cast<void>(theApp->sessionMessageHandler.SendCharacterDescription(slot, text));
        } else if (!fromHost) {
            static_cast<void>(theApp->sessionMessageHandler.SendCharacterDescriptionToHost(slot, text));
            return;
        }
    }
    const std::string standardA = theApp->GetText(StandardDescriptionA);
    const std::string standardB = theApp->GetText(StandardDescriptionB);
    ObjectWriteAccess access(&objectTable, characterSlots[static_cast<std::size_t>(slot)]);
    Creature* creature = AccessedCreature(access);
    if (creature == nullptr) {
        ReportWarning(__LINE__, __FILE__, "World::ShowCharacterDescription",
                      "no character in the slot: the description is not kept");
        return;
    }
    UserTextStore& userTexts = theApp->stringTable.GetUserTexts();
    std::string previous;
    // The old typed text goes first, so a change to a standard description leaves no unused entry
    // behind. An id the store does not know is left alone.
    if (userTexts.Lookup(creature->biographyTextId, previous)) {
        static_cast<void>(userTexts.Remove(creature->biographyTextId));
    }
    if (text == standardB) {
        creature->biographyTextId = StandardDescriptionB;
    } else if (text == standardA) {
        creature->biographyTextId = StandardDescriptionA;
    } else {
        // The id depends on the slot alone: slot 2 gets DescriptionTextBase + 2 each time, so a
        // new text takes the place of the one removed above.
        creature->biographyTextId = DescriptionTextBase + slot;
        static_cast<void>(userTexts.Store(creature->biographyTextId, text));
    }
}

// Keeps the case of the files and takes any extension; two files that differ only after the '.'
// are both listed.
std::vector<std::string> World::ListFolderNamesA() {
    return ListNames(userFolder1, LeadingPart, NameListLimit);
}

// Lists "hero.chr" as "HERO". The extension is all that follows the first '.', so "hero.old.chr"
// has the extension "old.chr" and is skipped.
std::vector<std::string> World::ListCharacterFileNames() {
    return ListNames(
        characterFolder,
        [](const std::string& fileName) {
            const std::size_t dot = fileName.find('.');
            if (dot == std::string::npos) {
                return std::string();
            }
            const std::string_view extension = std::string_view(fileName).substr(dot + 1);
            const bool character =
                std::find(std::begin(CharacterFileExtensions), std::end(CharacterFileExtensions),
                          extension) != std::end(CharacterFileExtensions);
            return character ? platform::ToUpperAscii(LeadingPart(fileName)) : std::string();
        },
        NameListLimit);
}

// Drops the last character of each name, so files that differ only there share one entry:
// "ABCL.BMP" and "ABCS.BMP" both give "ABC".
std::vector<std::string> World::ListFolderNameStems() {
    std::vector<std::string> stems = ListNames(
        userFolder2,
        [](const std::string& fileName) {
            std::string stem = platform::ToUpperAscii(LeadingPart(fileName));
            if (!stem.empty()) {
                stem.pop_back();
            }
            // Measured after the drop: a name of eight characters passes and one of nine is
            // skipped, as is a name of one character, which is now empty.
            return stem.size() <= 7 ? stem : std::string();
        },
        std::numeric_limits<std::size_t>::max());
    // std::unique removes only neighbours that are equal, so it relies on the sort in ListNames.
    // The limit is applied after it, as otherwise duplicates would use up places; that is why
    // ListNames is called without a real limit.
    stems.erase(std::unique(stems.begin(), stems.end()), stems.end());
    if (stems.size() > StemListLimit) {
        stems.resize(StemListLimit);
    }
    return stems;
}

// Upper-cases the names but keeps duplicates: "a.txt" and "a.bak" give "A" twice.
std::vector<std::string> World::ListFolderNamesC() {
    return ListNames(
        userFolder3,
        [](const std::string& fileName) { return platform::ToUpperAscii(LeadingPart(fileName)); },
        ShortListLimit);
}

}  // namespace wf
