// Parses arbitrary text as an identifier list (the first byte chooses
// whether an index is built and whether double-byte text is on), then finds
// every entry again by name and by value.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/text_resource.h"
#include "fuzz_support.h"
#include "resources/identifier_list.h"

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
        const wf::IdentifierEntry* folded = list.FindByName(entry.shortName, 0);
        Check(folded != nullptr);

        // By value: an entry of that value, wherever the index covers it.
        const wf::IdentifierEntry* byValue = list.FindByValue(entry.value);
        if (!list.IsIndexBuilt() || (entry.value > 0 && entry.value < list.GetIndexSize())) {
            Check(byValue != nullptr && byValue->value == entry.value);
        } else {
            Check(byValue == nullptr);
        }
    }
    list.FindByValue(-1);
    list.FindByValue(0);
    list.FindByValue(wf::IdentifierList::MaxIndexedValue);
    return 0;
}
