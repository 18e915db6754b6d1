/*
 * Builds store files and item files as byte images. For a store, the Add methods collect records
 * in public vectors that a caller may also fill directly, and Build lays them out behind a copy of
 * the header, then patches each section's offset and count into that copy. Items work the other
 * way round: BuildItem makes a complete image first, and single fields are overwritten in it.
 */
#include "authoring/store_file_writer.h"

#include <algorithm>
#include <cstring>

#include "authoring/item_spell_writer.h"
#include "resources/item_spell_files.h"

namespace wf::authoring {

namespace {

// Overwrites bytes already in the image and never grows it, so offset + 4 must lie within its
// size. The value is stored in the host's byte order.
void PutU32(std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value) {
    std::memcpy(image.data() + offset, &value, sizeof value);
}

void PutU16(std::vector<std::uint8_t>& image, std::size_t offset, std::uint16_t value) {
    std::memcpy(image.data() + offset, &value, sizeof value);
}

// The field must have room for 8 bytes. Longer names are cut, and one of exactly 8 characters has
// no closing zero.
void PutName(char* field, std::string_view name) {
    std::memset(field, 0, 8);
    if (!name.empty()) {
        std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), 8));
    }
}

template <typename Record>
void Append(std::vector<std::uint8_t>& image, const std::vector<Record>& records) {
    // An empty vector may have a null data pointer, so it is left before any pointer work.
    if (records.empty()) {
        return;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(records.data());
    image.insert(image.end(), bytes, bytes + records.size() * sizeof(Record));
}

}  // namespace

// Copies four characters each, without a closing zero. Since header is public, changes made to it
// after construction reach the built file.
StoreFileWriter::StoreFileWriter() {
    std::memcpy(header.tag, StoreLayout::Tag, 4);
    std::memcpy(header.version, StoreLayout::Version, 4);
}

// The record starts zeroed, so fields not set here, such as the other charges, stay 0. Returning
// the writer lets calls be chained.
StoreFileWriter& StoreFileWriter::AddStock(std::string_view itemName, std::uint32_t count,
                                           std::uint16_t firstCharges, bool unlimited) {
    StoreStockRecord line{};
    PutName(line.item.name, itemName);
    line.item.charges[0] = firstCharges;
    line.count = count;
    line.stockFlags = unlimited ? StoreLayout::UnlimitedStock : 0;
    stock.push_back(line);
    return *this;
}

StoreFileWriter& StoreFileWriter::AddNamedValue(std::string_view valueName, std::uint32_t value) {
    StoreNamedValue record{};
    PutName(record.name, valueName);
    record.value = value;
    namedValues.push_back(record);
    return *this;
}

StoreFileWriter& StoreFileWriter::AddTripleValue(std::uint32_t first, std::uint32_t second,
                                                 std::uint32_t third) {
    StoreTripleValue record{};
    record.first = first;
    record.second = second;
    record.third = third;
    tripleValues.push_back(record);
    return *this;
}

std::vector<std::uint8_t> StoreFileWriter::Build() const {
    return Build({StoreSection::Stock, StoreSection::BoughtTypes, StoreSection::TripleValues,
                  StoreSection::NamedValues});
}

// Works on a copy of the header, so Build can be called again after more records are added. A
// section left out of order keeps the offset and count already in header, zero by default. One
// listed twice is stored twice, and the header points to the later copy.
std::vector<std::uint8_t> StoreFileWriter::Build(const std::vector<StoreSection>& order) const {
    std::vector<std::uint8_t> image(sizeof header);
    std::memcpy(image.data(), &header, sizeof header);
    for (const StoreSection section : order) {
        // The enum value is the index, so StoreSectionFields must keep its entries in the order of
        // StoreSection.
        const StoreSectionField& field = StoreSectionFields[static_cast<std::size_t>(section)];
        // Taken before the append, this is where the section starts. With two stock lines first,
        // the next section starts at sizeof header + 2 * sizeof(StoreStockRecord). An empty
        // section still gets an offset, with count 0.
        const auto offset = static_cast<std::uint32_t>(image.size());
        std::size_t count = 0;
        switch (section) {
            case StoreSection::Stock:
                Append(image, stock);
                count = stock.size();
                break;
            case StoreSection::BoughtTypes:
                Append(image, boughtTypes);
                count = boughtTypes.size();
                break;
            case StoreSection::TripleValues:
                Append(image, tripleValues);
                count = tripleValues.size();
                break;
            case StoreSection::NamedValues:
                Append(image, namedValues);
                count = namedValues.size();
                break;
        }
        PutU32(image, field.offsetField, offset);
        PutU32(image, field.countField, static_cast<std::uint32_t>(count));
    }
    return image;
}

std::vector<std::uint8_t> BuildStoreItem(const StoreItemValues& values) {
    ItemValues item;
    item.maxStack = values.maxStack;
    // One ability per charge entry makes BuildItem reserve the records that the loop at the end
    // patches.
    item.abilities.resize(values.maxCharges.size());
    std::vector<std::uint8_t> image = BuildItem(item);
    PutU16(image, 0x1C, values.type);
    PutU32(image, 0x34, values.price);
    PutU16(image, 0x42, values.identifyValue);
    char replacement[8];
    PutName(replacement, values.replacement);
    std::memcpy(image.data() + 0x10, replacement, sizeof replacement);
    // The table's position is read back from the finished image, so it follows wherever BuildItem
    // put the abilities.
    std::uint32_t abilityTable = 0;
    std::memcpy(&abilityTable, image.data() + ItemSpellLayout::AbilityTableOffset, sizeof abilityTable);
    for (std::size_t ability = 0; ability < values.maxCharges.size(); ++ability) {
        // The charge field lies 34 bytes into each record: for ability 2 the write goes to
        // abilityTable + 2 * sizeof(ItemAbility) + 34.
        PutU16(image, abilityTable + ability * sizeof(ItemAbility) + 34, values.maxCharges[ability]);
    }
    return image;
}

}  // namespace wf::authoring
