// Parses arbitrary text as an identifier list (the first byte chooses
// whether an index is built and whether double-byte text is on), then finds
// every entry again by name (as written, padded with blanks, in either mode)
// and by value (with the index the last entry of a value, without it the
// first).

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/text_resource.h"
#include "fuzz_support.h"
#include "resources/identifier_list.h"
#include "resources/text_fields.h"

namespace wf {

struct IdentifierListParseAccess {
    static void Parse(IdentifierList& list, TextResource& resource, std::int32_t buildIndex) {
        list.ParseFrom(resource, buildIndex);
    }
};

}  // namespace wf

using wf::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::fuzz::SilenceReports();
    if (size == 0) {
        return 0;
    }
    const std::uint8_t options = data[0];
    const std::int32_t buildIndex = options & 1;
    const bool doubleByte = (options & 2) != 0;
    wf::fuzz::UseTextMode(doubleByte, 936);

    wf::TextResource resource(std::vector<std::uint8_t>(data + 1, data + size));
    wf::IdentifierList list;
    wf::IdentifierListParseAccess::Parse(list, resource, buildIndex);
    Check(resource.GetDemandCount() == 0);
    Check(list.GetEntryCount() <= wf::IdentifierList::MaxEntryCount);
    if (list.IsIndexBuilt()) {
        Check(buildIndex != 0);
        Check(list.GetIndexSize() >= 1 && list.GetIndexSize() <= wf::IdentifierList::MaxIndexedValue);
    }

    // The first and the last entry of each value, in list order.
    std::unordered_map<std::int32_t, const wf::IdentifierEntry*> firstOf;
    std::unordered_map<std::int32_t, const wf::IdentifierEntry*> lastOf;
    for (std::size_t i = 0; i < list.GetEntryCount(); ++i) {
        const wf::IdentifierEntry& entry = list.GetEntry(i);
        firstOf.try_emplace(entry.value, &entry);
        lastOf[entry.value] = &entry;
    }

    const std::size_t limit = list.GetEntryCount() < 256 ? list.GetEntryCount() : 256;
    for (std::size_t i = 0; i < limit; ++i) {
        const wf::IdentifierEntry& entry = list.GetEntry(i);
        Check(entry.name.size() <= wf::IdentifierList::MaxNameLength);
        Check(entry.shortName.size() <= entry.name.size());

        // By name: an entry of that short name, never a later one.
        const wf::IdentifierEntry* exact = list.FindByName(entry.shortName, 1);
        Check(exact != nullptr && exact->shortName == entry.shortName);
        std::size_t first = 0;
        while (&list.GetEntry(first) != exact) {
            Check(list.GetEntry(first).shortName != entry.shortName);
            ++first;
        }
        Check(first <= i);
        // Blanks around the name are ignored in both modes.
        const std::string padded = " \t" + entry.shortName + "\t ";
        Check(list.FindByName(padded, 1) == exact);
        const wf::IdentifierEntry* folded = list.FindByName(entry.shortName, 0);
        Check(folded != nullptr && wf::EqualUpperCased(folded->shortName, entry.shortName));
        Check(list.FindByName(padded, 0) == folded);
        for (std::size_t k = 0; &list.GetEntry(k) != folded; ++k) {
            Check(!wf::EqualUpperCased(list.GetEntry(k).shortName, entry.shortName));
        }

        // By value: an entry of that value, wherever the index covers it.
        const wf::IdentifierEntry* byValue = list.FindByValue(entry.value);
        if (!list.IsIndexBuilt()) {
            Check(byValue == firstOf.at(entry.value));
        } else if (entry.value > 0 && entry.value < list.GetIndexSize()) {
            Check(byValue == lastOf.at(entry.value));
        } else {
            Check(byValue == nullptr);
        }
    }
    if (list.IsIndexBuilt()) {
        Check(list.FindByValue(0) == nullptr);
        Check(list.FindByValue(list.GetIndexSize()) == nullptr);
    }
    list.FindByValue(-1);
    list.FindByValue(0);
    list.FindByValue(wf::IdentifierList::MaxIndexedValue);
    list.FindByName("", 0);
    // Nothing is bound: the resource operations have nothing to do.
    Check(list.DemandResource() == 0 && list.ReleaseResource() == 0);
    list.Release();
    return 0;
}
