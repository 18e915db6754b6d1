// The item's construction with its name rules, the binding of its file, the
// expiry stamp, and charges and stacks.
#include "items/item_instance.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "core/application.h"
#include "core/game_clock.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/random.h"
#include "resources/rules_tables.h"

namespace wf {

namespace {

// The random rules: a name of the prefix, any one character and a row digit
// 1..9 becomes a cell of the rule's table.
struct RandomNameRule {
    std::string_view prefix;
    // A member pointer, so the rules can be compile-time constants; the table is looked up in the
    // rule tables that are current when a name is resolved.
    TextTable RulesTables::*table;
};
// The record and value constructors apply the first four; a copy applies
// all five, the fourth of which draws from the third table.
constexpr RandomNameRule CopyRules[] = {
    {"RNDTRA", &RulesTables::ItemReplacementTable1}, {"RNDTRB", &RulesTables::ItemReplacementTable2},
    {"RNDTRC", &RulesTables::ItemReplacementTable3}, {"RNDTRX", &RulesTables::ItemReplacementTable3},
    {"RNDTRD", &RulesTables::ItemReplacementTable4},
};
// RNDTRD has to stay at the end of both lists, because ApplyNameRules draws the column differently
// for the last rule.
constexpr RandomNameRule ConstructionRules[] = {
    CopyRules[0],
    CopyRules[1],
    CopyRules[2],
    CopyRules[4],
};

// The one name that is replaced by another as it stands.
constexpr std::string_view FixedRuleName = "COINS";
constexpr std::string_view FixedRuleReplacement = "GOLD";
// The item of a name that begins with a number (that many of it).
constexpr std::string_view NumberRuleItem = "GOLD";
constexpr char CountSeparator = '*';

// A random number 0..range - 1 (Random() x range >> 15).
std::int32_t RandomBelow(std::int32_t range) {
    // With Random() at 32767 and range 10 this is 327670 >> 15 = 9, so range itself is not
    // reached.
    return (Random() * range) >> 15;
}

// The decimal number at the start of the text, low 8 bits.
std::uint16_t LeadingNumber(std::string_view text) {
    std::uint32_t number = 0;
    for (const char character : text) {
        if (character < '0' || character > '9') {
            break;
        }
        // Masking at every digit keeps a long number from overflowing and wraps at 256: "300" runs
        // through 3 and 30 to 300 & 0xFF = 44.
        number = (number * 10 + static_cast<std::uint32_t>(character - '0')) & 0xFFu;
    }
    return static_cast<std::uint16_t>(number);
}

const RulesTables* CurrentRules() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

std::uint16_t GameHourNow() {
    const World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    // Without a world the clock counts as 0, so a relative expiry is then measured from hour 0.
    return ItemGameHour(world != nullptr ? world->clock.time : 0);
}

}  // namespace

std::uint16_t ItemGameHour(std::uint32_t gameTicks) {
    std::uint32_t value = gameTicks;
    // Divides step by step from ticks up to hours, dropping the remainder each time; the result
    // wraps to 0 after hour 65535.
    for (const std::uint8_t divisor : GameClock::HourDivisors) {
        value /= divisor;
    }
    return static_cast<std::uint16_t>(value & 0xFFFFu);
}

ItemInstance::ItemInstance() {
    SetExpiry(0);
}

ItemInstance::ItemInstance(const ItemInstance& other) {
    CopyConstruct(other);
}

ItemInstance& ItemInstance::operator=(const ItemInstance& other) {
    if (this != &other) {
        Assign(other);
    }
    return *this;
}

ItemInstance::~ItemInstance() {
    std::fill(std::begin(charges), std::end(charges), std::uint16_t{1});
    abilityCount = 0;
    expiry = 0;
    for (SoundRef& sound : sounds) {
        sound.Release();
    }
    // Binding the empty name is how the held file is let go.
    file_.SetResource(ResourceName(), 0, 0);
}

void ItemInstance::CopyConstruct(const ItemInstance& other) {
    // Copied before the name rules run, since a rule may overwrite charges[0] with its own count.
    std::copy(std::begin(other.charges), std::end(other.charges), std::begin(charges));
    SetExpiry(other.expiry);
    flags = other.flags;
    const ResourceName name = ApplyNameRules(other.resourceName, 5);
    SetResource(name, 1);
    // SetResource has just refilled the header from the file, so a changed appearance code must be
    // put back; it belongs to the old name and is dropped when a rule picked another.
    if (other.appearanceCodeSet_ && name == other.resourceName) {
        SetAppearanceCode(other.GetAppearanceCode());
    }
    MarkIdentifiedByValue();
}

void ItemInstance::Assign(const ItemInstance& other) {
    SetResource(other.resourceName, 1);
    std::copy(std::begin(other.charges), std::end(other.charges), std::begin(charges));
    expiry = other.expiry;
    flags = other.flags;
    // The same file: the other's header copy, with its appearance code.
    if (headerValid_ && other.headerValid_ && resourceName == other.resourceName) {
        // Needed because SetResource returns early for an equal name and would leave this item's
        // former appearance code in place.
        header_ = other.header_;
        appearanceCodeSet_ = other.appearanceCodeSet_;
    }
}

std::unique_ptr<ItemInstance> ItemInstance::ConstructFromRecord(const ItemRecord& record) {
    const ResourceName name(std::string(record.name, sizeof record.name));
    return ConstructFromValues(name, record.expiry, record.charges[0], record.charges[1], record.charges[2],
                               record.flags);
}

std::unique_ptr<ItemInstance> ItemInstance::ConstructFromValues(const ResourceName& name,
                                                                std::uint16_t expiry, std::uint16_t charges0,
                                                                std::uint16_t charges1,
                                                                std::uint16_t charges2, std::uint32_t flags) {
    if (name.IsEmpty()) {
        return nullptr;
    }
    auto item = std::make_unique<ItemInstance>();
    item->ConstructFrom(name, expiry, {charges0, charges1, charges2}, flags);
    // The rules can empty a name that was given: "*5" has nothing before the star, and a random
    // name yields nothing without rule tables.
    if (item->resourceName.IsEmpty()) {
        return nullptr;
    }
    return item;
}

void ItemInstance::ConstructFrom(const ResourceName& name, std::uint16_t expiryValue,
                                 const std::uint16_t (&values)[3], std::uint32_t flagsValue) {
    std::copy(std::begin(values), std::end(values), std::begin(charges));
    SetResource(ApplyNameRules(name, 4), 1);
    // Must follow SetResource, as the stack limit comes from the header just read. A name such as
    // "NAME*0" thus ends as a stack of 1.
    if (IsStackable()) {
        for (std::uint16_t& count : charges) {
            count = count < 2 ? 1 : count;
        }
    }
    SetExpiry(expiryValue);
    flags = flagsValue;
    // Comes after the flags are assigned, which would otherwise wipe the identified bit.
    MarkIdentifiedByValue();
}

void ItemInstance::MarkIdentifiedByValue() {
    // The header test matters because an item without a valid file also answers 0 here and would
    // be marked identified.
    if (headerValid_ && GetIdentifyValue() == 0) {
        flags |= ItemIdentifiedFlag;
    }
}

void ItemInstance::ToRecord(ItemRecord& out) const {
    std::memcpy(out.name, resourceName.GetChars(), sizeof out.name);
    out.expiry = expiry;
    std::copy(std::begin(charges), std::end(charges), std::begin(out.charges));
    out.flags = flags;
}

// Works in sequence: each random rule sees the name left by the one before, then come the fixed
// name, the leading number and the star. A table cell may therefore itself hold a name with a
// count. Counts go straight into charges[0], so callers must fill the charges first.
ResourceName ItemInstance::ApplyNameRules(ResourceName name, std::int32_t randomRules) {
    name = name.ToUpper();
    const RulesTables* rules = CurrentRules();
    // randomRules must match the length of the chosen list, 5 or 4, since it also bounds the loop.
    const RandomNameRule* first = randomRules == 5 ? std::begin(CopyRules) : std::begin(ConstructionRules);
    const std::int32_t last = randomRules - 1;
    for (std::int32_t index = 0; index < randomRules; ++index) {
        const RandomNameRule& rule = first[index];
        const std::string_view text = name.View();
        if (text.substr(0, rule.prefix.size()) != rule.prefix) {
            continue;
        }
        charges[0] = 1;
        // The row digit follows the prefix and one further character; a
        // name too short for it reads no character and gets the default.
        const std::size_t rowAt = rule.prefix.size() + 1;
        const char rowDigit = rowAt < text.size() ? text[rowAt] : '0';
        // For "RNDTRA03" the prefix has 6 characters, so the digit is at index 7 and '3' gives row
        // 2.
        const std::int32_t row = rowDigit >= '1' && rowDigit <= '9' ? rowDigit - '1' : -1;
        // The last rule draws evenly from columns 0..19; the others add two draws of 0..9, giving
        // 0..18 with the middle columns the likeliest.
        const std::int32_t column = index == last ? RandomBelow(20) : RandomBelow(10) + RandomBelow(10);
        // A cell outside the table (row -1 among them) is the table's default.
        const std::string picked =
            rules != nullptr ? (rules->*rule.table).GetCell(platform::Point{column, row}) : std::string();
        name = ResourceName(picked).ToUpper();
    }
    if (name.View() == FixedRuleName) {
        name = ResourceName(std::string(FixedRuleReplacement));
    }
    const std::string_view text = name.View();
    if (!text.empty() && text[0] >= '0' && text[0] <= '9') {
        // Text after the digits is dropped: "25" and "25ABC" both become 25 of GOLD.
        charges[0] = LeadingNumber(text);
        return ResourceName(std::string(NumberRuleItem));
    }
    if (const std::size_t star = text.find(CountSeparator); star != std::string_view::npos) {
        // A star with no digits after it gives a count of 0.
        charges[0] = LeadingNumber(text.substr(star + 1));
        return ResourceName(std::string(text.substr(0, star)));
    }
    return name;
}

void ItemInstance::SetResource(const ResourceName& name, std::uint32_t keep) {
    // An equal name keeps the header copy and its appearance code, and does not retry a file that
    // failed before.
    if (name == name_) {
        return;
    }
    name_ = name;
    // The old header state is cleared before binding, so a file that fails cannot leave the former
    // item's values behind.
    headerValid_ = false;
    appearanceCodeSet_ = false;
    abilityCount = 0;
    header_.fill(0);
    if (!name.IsEmpty() && !IsSafeResourceName(name.View())) {
        WriteDebugLogLine("item: the name \"%s\" is no resource name; no file is bound",
                          name.ToString().c_str());
        file_.SetResource(ResourceName(), 0, 0);
        return;
    }
    file_.SetResource(name, keep, 1);
    ReadHeader();
}

void ItemInstance::ReadHeader() {
    ItmFile* file = BoundFile();
    if (file == nullptr) {
        return;
    }
    if (file->Demand() != nullptr && file->valid != 0 && file->header != nullptr) {
        std::memcpy(header_.data(), file->header, header_.size());
        headerValid_ = true;
        abilityCount = static_cast<std::uint16_t>(file->GetAbilityCount());
    } else {
        WriteDebugLogLine("item %s: the item file is not valid", name_.ToString().c_str());
    }
    // Pairs with the Demand above on both branches; the item works from its own header copy
    // afterwards.
    file->Release();
}

void ItemInstance::SetExpiry(std::uint16_t value) {
    expiry = value;
    if (value >= 1 && value <= ExpiryBase) {
        // Two units set at hour 1000 give 2 * 24 + 1000 + 255 = 1303, which HasExpired counts as
        // passed from hour 1048. The sum wraps at 16 bits.
        expiry = static_cast<std::uint16_t>(value * ExpiryHoursPerUnit + GameHourNow() + ExpiryBase);
    }
}

bool ItemInstance::HasExpired(std::uint16_t gameHour) const {
    // Signed arithmetic lets a stamp below 255 give a negative limit, which counts as expired at
    // every hour.
    return expiry != 0 && std::int32_t{gameHour} >= std::int32_t{expiry} - ExpiryBase;
}

std::uint16_t ItemInstance::GetCharges(std::int32_t ability) const {
    if (ability >= 0 && ability < abilityCount) {
        // Abilities from 3 upwards share charges[0] with ability 0, so a change to one shows in
        // the others.
        return ability == 1 || ability == 2 ? charges[ability] : charges[0];
    }
    return ability == 0 && IsStackable() ? charges[0] : 0;
}

void ItemInstance::SetCharges(std::int32_t ability, std::uint16_t value) {
    if (ability >= 0 && ability < abilityCount) {
        charges[ability == 1 || ability == 2 ? ability : 0] = value;
    } else if (ability == 0 && IsStackable()) {
        // Keeps the count of a stack whose file lists no abilities writable.
        charges[0] = value;
    }
}

std::int32_t ItemInstance::GetUnitCount() const {
    // A copied or directly written count may be 0, hence the lower bound.
    return IsStackable() ? std::max<std::int32_t>(charges[0], 1) : 1;
}

}  // namespace wf
