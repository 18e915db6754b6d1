#pragma once
// The store file (resource type 1014, "STOR" "V1.0"; little-endian): a
// 156-byte header and four arrays at absolute file offsets. Fields the
// program does not read are kept byte for byte. The section table below is
// the one description of the arrays: the reader, the writer and the test
// builder all walk it.
#include <array>
#include <cstddef>
#include <cstdint>

#include "area/area_file_format.h"

namespace wf {

#pragma pack(push, 1)

struct StoreFileHeader {
    char tag[4];                       // 0 "STOR"; "STOO" marks a peer's stale copy
    char version[4];                   // 4 "V1.0"
    std::uint32_t storeKind;           // 8 kind 5: the contents of a bag item
    std::uint8_t bytes0C[8];           // 12
    std::uint32_t sellPercent;         // 20 the price asked for what the store gives out
    std::uint32_t buyPercent;          // 24 the price paid for what it takes in
    std::uint32_t depreciation;        // 28 points off the buy price per unit in stock
    std::uint8_t bytes20[2];           // 32
    std::uint16_t capacity;            // 34 kind 5: the largest total stock (0: none)
    std::uint8_t bytes24[8];           // 36
    std::uint32_t boughtTypesOffset;   // 44
    std::uint32_t boughtTypeCount;     // 48
    std::uint32_t stockOffset;         // 52
    std::uint32_t stockCount;          // 56
    std::uint32_t identifyLevel;       // 60 compared with an item's identify value
    std::uint8_t bytes40[12];          // 64
    std::uint32_t tripleValuesOffset;  // 76
    std::uint32_t tripleValueCount;    // 80
    std::uint8_t bytes54[28];          // 84
    std::uint32_t namedValuesOffset;   // 112
    std::uint32_t namedValueCount;     // 116
    std::uint8_t bytes78[36];          // 120
};

// One line of the stock. The count is in units (see Store::AddItem); bit 0
// of the stock flags: unlimited supply.
struct StoreStockRecord {
    AreaItemRecord item;       // 0 name, expiry, three charges, instance flags
    std::uint32_t count;       // 20
    std::uint32_t stockFlags;  // 24
};

struct StoreTripleValue {
    std::uint8_t bytes00[8];
    std::uint32_t first;   // 8
    std::uint32_t second;  // 12
    std::uint32_t third;   // 16
};

struct StoreNamedValue {
    char name[8];
    std::uint32_t value;  // 8
};

#pragma pack(pop)

static_assert(sizeof(StoreFileHeader) == 156 && offsetof(StoreFileHeader, capacity) == 34 &&
              offsetof(StoreFileHeader, boughtTypesOffset) == 44 &&
              offsetof(StoreFileHeader, stockOffset) == 52 &&
              offsetof(StoreFileHeader, identifyLevel) == 60 &&
              offsetof(StoreFileHeader, tripleValuesOffset) == 76 &&
              offsetof(StoreFileHeader, namedValuesOffset) == 112 &&
              offsetof(StoreFileHeader, bytes78) == 120);
static_assert(sizeof(StoreStockRecord) == 28 && offsetof(StoreStockRecord, count) == 20);
static_assert(sizeof(StoreTripleValue) == 20 && offsetof(StoreTripleValue, first) == 8);
static_assert(sizeof(StoreNamedValue) == 12 && offsetof(StoreNamedValue, value) == 8);

namespace StoreLayout {
inline constexpr std::size_t SignatureSize = 8;
inline constexpr std::size_t HeaderSize = sizeof(StoreFileHeader);
inline constexpr char Tag[] = "STOR";
inline constexpr char Version[] = "V1.0";
// The fourth tag letter of a peer's stale copy.
inline constexpr char StaleTagLetter = 'O';
inline constexpr std::uint32_t UnlimitedStock = 0x1;
// The kind of the stores that hold a bag item's contents.
inline constexpr std::uint32_t BagStoreKind = 5;
}  // namespace StoreLayout

// The arrays, in the order a saved file holds them.
enum class StoreSection : std::uint8_t { Stock, BoughtTypes, TripleValues, NamedValues };
inline constexpr std::size_t StoreSectionCount = 4;

struct StoreSectionField {
    StoreSection section;
    const char* name;
    std::uint16_t offsetField;  // header offset of the section's file offset (u32)
    std::uint16_t countField;   // header offset of its record count (u32)
    std::uint32_t recordSize;
};

inline constexpr std::array<StoreSectionField, StoreSectionCount> StoreSectionFields{{
    {StoreSection::Stock, "stock", offsetof(StoreFileHeader, stockOffset),
     offsetof(StoreFileHeader, stockCount), sizeof(StoreStockRecord)},
    {StoreSection::BoughtTypes, "bought types", offsetof(StoreFileHeader, boughtTypesOffset),
     offsetof(StoreFileHeader, boughtTypeCount), sizeof(std::uint32_t)},
    {StoreSection::TripleValues, "triple values", offsetof(StoreFileHeader, tripleValuesOffset),
     offsetof(StoreFileHeader, tripleValueCount), sizeof(StoreTripleValue)},
    {StoreSection::NamedValues, "named values", offsetof(StoreFileHeader, namedValuesOffset),
     offsetof(StoreFileHeader, namedValueCount), sizeof(StoreNamedValue)},
}};

}  // namespace wf
