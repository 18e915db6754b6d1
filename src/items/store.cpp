// The store file: loading (every section checked before anything is copied),
// the file image, saving and the marking of a peer's stale copy.
#include "items/store.h"

#include <cstring>
#include <string>

#include "core/application.h"
#include "core/world.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/resource_file.h"
#include "engine/resource_index.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "resources/record_fields.h"

namespace wf {

namespace {

// Both fields are four raw letters with no terminating zero, so the sizes of the header fields
// bound the comparison. A tag of "STOO" fails on its fourth letter.
bool HasValidSignature(const StoreFileHeader& header) {
    return std::memcmp(header.tag, StoreLayout::Tag, sizeof header.tag) == 0 &&
           std::memcmp(header.version, StoreLayout::Version, sizeof header.version) == 0;
}

// The records of one section, copied from their checked place in the image.
template <typename Record>
void CopySection(std::span<const std::uint8_t> image, std::uint32_t offset, std::uint32_t count,
                 std::vector<Record>& out) {
    // The caller must have checked that offset and count lie within the image; nothing is checked
    // here.
    out.resize(count);
    // An empty vector may have a null data pointer, so a section without records skips the copy.
    if (count != 0) {
        std::memcpy(out.data(), image.data() + offset, std::size_t{count} * sizeof(Record));
    }
}

// Writes the records exactly as they lie in memory. This matches the file only because the record
// structs are packed to their file layout, so a changed struct changes the format.
template <typename Record>
void AppendSection(std::vector<std::uint8_t>& image, const std::vector<Record>& records) {
    if (records.empty()) {
        return;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(records.data());
    image.insert(image.end(), bytes, bytes + records.size() * sizeof(Record));
}

// True when the store resource of the name is a file in the running game's
// working folder.
bool LiesInGameFolder(const ResourceName& storeName) {
    ResourceManager* manager = GetActiveResourceManager();
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    if (manager == nullptr || world == nullptr || world->temporaryFolder.empty()) {
        return false;
    }
    // Asks the index which file the name resolves to now. Only that file's direct parent folder is
    // compared, and both sides go through the same normalisation first.
    const std::optional<std::filesystem::path> path = manager->GetIndex().Find(storeName, ResourceType::Stor);
    return path.has_value() && ResourceIndex::NormalFolder(path->parent_path()) ==
                                   ResourceIndex::NormalFolder(world->temporaryFolder);
}

bool WriteStoreFile(const ResourceName& storeName, const std::filesystem::path& folder, const void* data,
                    std::size_t size) {
    return WriteResourceIntoFolder(storeName, ResourceType::Stor, folder, data, size);
}

}  // namespace

StorFileRef::StorFileRef() : ResourceFileRef(ResourceType::Stor) {}

Store::Store() {
    stock.reserve(10);
}

Store::~Store() = default;

// The load result is dropped, so the caller gets a store object even on failure: it bears the name
// but has no records.
std::unique_ptr<Store> Store::ConstructFromResource(const ResourceName& storeName) {
    auto store = std::make_unique<Store>();
    static_cast<void>(store->Load(storeName));
    return store;
}

// Leaves the name alone. Load relies on this, because LoadImage clears a second time after the
// name is set.
void Store::Clear() {
    header = StoreFileHeader{};
    stock.clear();
    boughtTypes.clear();
    tripleValues.clear();
    namedValues.clear();
    isGameCopy = false;
}

bool Store::Load(const ResourceName& storeName) {
    Clear();
    name = storeName;
    StorFileRef file;
    file.SetResource(storeName);
    const std::uint8_t* data = file.Data();
    if (data == nullptr) {
        ReportWarning(__LINE__, __FILE__, "Store::Load", ("no store file " + storeName.ToString()).c_str());
        return false;
    }
    const std::span<const std::uint8_t> image(data, file.Size());
    const bool loaded = LoadImage(image);
    // Must follow LoadImage, whose Clear resets this flag to false.
    isGameCopy = loaded && LiesInGameFolder(storeName);
    // The image span points into the file's data, so the file is held until LoadImage has copied
    // what it needs.
    file.Release();
    return loaded;
}

bool Store::LoadImage(std::span<const std::uint8_t> image) {
    Clear();
    if (image.size() < StoreLayout::SignatureSize) {
        ReportWarning(__LINE__, __FILE__, "Store::Load",
                      "a store file shorter than its signature loads empty");
        return false;
    }
    // Only the first 8 bytes of the member header are filled here. If a later check fails they
    // remain, with the rest of the header zero.
    std::memcpy(&header, image.data(), StoreLayout::SignatureSize);
    // Tested before the header size, because TagAsGameCopy writes a marked copy of just 8 bytes.
    // Such a file is turned away here without the warning about a short header.
    if (!HasValidSignature(header)) {
        return false;  // a stale copy or another kind of file: nothing to read
    }
    if (image.size() < StoreLayout::HeaderSize) {
        ReportWarning(__LINE__, __FILE__, "Store::Load", "a store file shorter than its header loads empty");
        return false;
    }
    // Read into a local, so that the member header takes the section offsets and counts only once
    // all sections have passed.
    StoreFileHeader read{};
    std::memcpy(&read, image.data(), sizeof read);
    std::uint64_t consumed = StoreLayout::HeaderSize;
    for (const StoreSectionField& field : StoreSectionFields) {
        const std::uint32_t offset = ReadRecordU32(read, field.offsetField);
        const std::uint32_t count = ReadRecordU32(read, field.countField);
        if (!FitsWithin(image.size(), offset, count, field.recordSize)) {
            ReportWarning(
                __LINE__, __FILE__, "Store::Load",
                (std::string("a store section runs past the file's end, loaded empty: ") + field.name)
                    .c_str());
            return false;
        }
        // Summed in 64 bits, since a 32-bit count times the record size can exceed 32 bits.
        consumed += std::uint64_t{count} * field.recordSize;
    }
    // The header and sections must account for the whole file. With 2 stock lines and 1 bought
    // type that is 156 + 2 * 28 + 4 = 216 bytes. The sections themselves may come in any order.
    if (consumed != image.size()) {
        ReportWarning(__LINE__, __FILE__, "Store::Load",
                      "a store file whose sections do not add up to its size loads empty");
        return false;
    }
    header = read;
    CopySection(image, header.stockOffset, header.stockCount, stock);
    CopySection(image, header.boughtTypesOffset, header.boughtTypeCount, boughtTypes);
    CopySection(image, header.tripleValuesOffset, header.tripleValueCount, tripleValues);
    CopySection(image, header.namedValuesOffset, header.namedValueCount, namedValues);
    return true;
}

std::vector<std::uint8_t> Store::BuildImage() const {
    // Starting from the loaded header carries over the fields this code does not interpret. The
    // signature is set anew, so a store that was never loaded also gets a valid one.
    StoreFileHeader written = header;
    std::memcpy(written.tag, StoreLayout::Tag, sizeof written.tag);
    std::memcpy(written.version, StoreLayout::Version, sizeof written.version);
    // The order here must match StoreSectionFields and the AppendSection calls below, as the three
    // are tied together by position alone.
    const std::size_t counts[StoreSectionCount] = {stock.size(), boughtTypes.size(), tripleValues.size(),
                                                   namedValues.size()};
    // Sections are laid end to end behind the header. With 2 stock lines, 1 bought type, no triple
    // values and 1 named value, the offsets are 156, 212, 216 and 216, and the image is 228 bytes.
    // An empty section shares its offset with the one after it.
    std::uint64_t offset = StoreLayout::HeaderSize;
    for (std::size_t index = 0; index < StoreSectionCount; ++index) {
        const StoreSectionField& field = StoreSectionFields[index];
        WriteRecordU32(written, field.offsetField, static_cast<std::uint32_t>(offset));
        WriteRecordU32(written, field.countField, static_cast<std::uint32_t>(counts[index]));
        offset += std::uint64_t{counts[index]} * field.recordSize;
    }
    std::vector<std::uint8_t> image;
    image.reserve(static_cast<std::size_t>(offset));
    const auto* headerBytes = reinterpret_cast<const std::uint8_t*>(&written);
    image.insert(image.end(), headerBytes, headerBytes + sizeof written);
    AppendSection(image, stock);
    AppendSection(image, boughtTypes);
    AppendSection(image, tripleValues);
    AppendSection(image, namedValues);
    // Trips when the bytes appended differ from the sizes in the section table, for instance when
    // a new section is added to the table but not appended.
    WF_ASSERT(image.size() == offset);
    return image;
}

bool Store::Save(const std::filesystem::path& folder) const {
    const std::vector<std::uint8_t> image = BuildImage();
    // A store without a name has no file to go to, so it is reported as a failed write.
    if (name.IsEmpty() || !WriteStoreFile(name, folder, image.data(), image.size())) {
        ReportAssertion(__LINE__, __FILE__, "Store::Save",
                        ("the store could not be written: " + name.ToString()).c_str());
        return false;
    }
    return true;
}

void Store::TagAsGameCopy(const ResourceName& storeName) {
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    StorFileRef file;
    file.SetResource(storeName);
    const std::uint8_t* data = file.Data();
    if (data == nullptr || world == nullptr) {
        return;  // no copy here to mark
    }
    StoreFileHeader signature{};
    const bool longEnough = file.Size() >= StoreLayout::SignatureSize;
    if (longEnough) {
        std::memcpy(&signature, data, StoreLayout::SignatureSize);
    }
    // The signature is already copied out, so the file can be let go before the same resource is
    // written below.
    file.Release();
    // A copy already marked stale fails the signature test, so marking it twice writes nothing
    // more.
    if (!longEnough || !HasValidSignature(signature) || !LiesInGameFolder(storeName)) {
        return;
    }
    // Turns "STOR" into "STOO" and leaves the version as it was. Load then refuses the copy at its
    // signature test.
    signature.tag[3] = StoreLayout::StaleTagLetter;
    if (!WriteStoreFile(storeName, world->temporaryFolder, &signature, StoreLayout::SignatureSize)) {
        ReportWarning(__LINE__, __FILE__, "Store::TagAsGameCopy",
                      ("the stale copy could not be marked: " + storeName.ToString()).c_str());
    }
}

bool Store::GetNamedValue(std::int32_t index, ResourceName& valueName, std::uint32_t& value) const {
    // The sign is tested before the cast, which would turn a negative index into a huge one. On
    // false both outputs keep their values.
    if (index < 0 || static_cast<std::size_t>(index) >= namedValues.size()) {
        return false;
    }
    const StoreNamedValue& record = namedValues[static_cast<std::size_t>(index)];
    // A name of the full 8 letters has no terminating zero, so the length is capped at the field's
    // size.
    valueName.Assign(std::string_view(record.name, strnlen(record.name, sizeof record.name)));
    value = record.value;
    return true;
}

// Follows the same index rule as GetNamedValue. The record's leading 8 bytes are not handed out,
// though BuildImage writes them back.
bool Store::GetTripleValue(std::int32_t index, std::uint32_t& first, std::uint32_t& second,
                           std::uint32_t& third) const {
    if (index < 0 || static_cast<std::size_t>(index) >= tripleValues.size()) {
        return false;
    }
    const StoreTripleValue& record = tripleValues[static_cast<std::size_t>(index)];
    first = record.first;
    second = record.second;
    third = record.third;
    return true;
}

}  // namespace wf
