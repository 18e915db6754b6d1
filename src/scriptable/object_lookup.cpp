// Resolution of object specifiers relative to an acting object, and the
// lookups of the object a specifier designates.
#include <vector>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/object_access.h"
#include "engine/diagnostics.h"
#include "platform/ascii_case.h"
#include "scriptable/scriptable_object.h"
#include "scripts/object_specifier.h"

namespace wf {

namespace {

// The party selectors of the identifier codes 4, 5, 6, 7, 28, 47 and 48, in
// this order.
constexpr std::int16_t PartySelectorOfCode(std::uint8_t code) {
    switch (code) {
        case 4:
            return 1;
        case 5:
            return 2;
        case 6:
            return 3;
        case 7:
            return 4;
        case 28:
            return 5;
        case 47:
            return 6;
        case 48:
            return 7;
        default:
            return 0;
    }
}

// The remembered slot an identifier code reads, or -1.
constexpr int RememberedSlotOfCode(std::uint8_t code) {
    switch (code) {
        case 10:
            return 0;
        case 13:
            return 1;
        case 8:
            return 2;
        case 9:
            return 3;
        case 11:
            return 4;
        case 49:
            return 11;
        default:
            return code >= 15 && code <= 20 ? code - 10 : -1;
    }
}

World* GetWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

// How an acting object searches its area: its search radius, its
// line-of-sight table and its search flag (a scriptable object's own; the
// visual range and the area's terrain costs for any other).
struct SearchReach {
    std::int16_t radius = 0;
    const std::uint8_t* costTable = nullptr;
    std::uint8_t includeAll = 0;
};

SearchReach ReachOf(AreaObject* acting) {
    if (IsScriptableType(acting->GetObjectType())) {
        auto* scriptable = static_cast<ScriptableObject*>(acting);
        return {scriptable->GetSearchRadius(), scriptable->GetLineOfSightTable().data(),
                scriptable->GetSearchFlag()};
    }
    return {static_cast<std::int16_t>(Area::GetVisualRange()), acting->area->terrainCosts, 0};
}

// The k-th nearest object of the acting object's area that passes the
// filter (k from 1), seen from the acting object, as an object id; -1 for
// none. An acting object outside the sorted list (or not registered) is
// searched around its position.
std::int32_t SearchArea(AreaObject* acting, const ObjectSpecifier& filter, int k) {
    if (acting == nullptr || acting->area == nullptr || k < 1 || k > 256) {
        return NoObjectId;
    }
    const SearchReach reach = ReachOf(acting);
    const auto rank = static_cast<std::uint8_t>(k - 1);
    if (acting->id != NoObjectId && acting->GetListKind() == SortedListKind) {
        return acting->area->FindObjectForSpecifier(acting->id, filter, reach.radius, reach.costTable, 1,
                                                    reach.includeAll, 0, rank);
    }
    Area::NearestObjectsQuery query;
    query.centre = acting->position;
    query.filter = &filter;
    query.radius = reach.radius;
    query.costTable = reach.costTable;
    query.lineOfSight = 1;
    query.includeAll = reach.includeAll;
    query.rank = rank;
    return acting->area->FindNearestObjects(query);
}

// The first match of the acting object's ground list, or -1.
std::int32_t SearchGroundList(AreaObject* acting, const ObjectSpecifier& filter) {
    if (acting == nullptr || acting->area == nullptr) {
        return NoObjectId;
    }
    const SearchReach reach = ReachOf(acting);
    std::vector<std::int32_t> found;
    acting->area->CollectMatchingInRangeKind1(acting->position, filter, reach.radius, reach.costTable, found,
                                              1, 0, 0);
    return found.empty() ? NoObjectId : found.front();
}

// The opposing side of an allegiance: 200 for the party's side, 30 for the
// hostile side, none (0) for a neutral one.
std::uint8_t OpposingSide(std::uint8_t allegiance) {
    if (allegiance <= 30) {
        return 200;
    }
    if (allegiance >= 200) {
        return 30;
    }
    return 0;
}

// The object the specifier designates, its own id or else the nearest match
// of the acting object's area, got with the access (ObjectReadAccess or
// ObjectWriteAccess) and handed to the caller, who releases it; null when
// the object cannot be got or does not match.
template <typename Access>
AreaObject* FindDesignated(const ObjectSpecifier& filter, AreaObject* acting, bool searchOtherObjects) {
    if (filter.Equals(ObjectSpecifier::Unset, true)) {
        return nullptr;
    }
    World* world = GetWorld();
    if (world == nullptr) {
        return nullptr;
    }
    std::int32_t id = filter.objectId;
    if (id < 0) {
        id = NoObjectId;
        if (acting != nullptr && acting->area != nullptr) {
            id = SearchArea(acting, filter, 1);
            if (id == NoObjectId && searchOtherObjects) {
                id = SearchGroundList(acting, filter);
            }
        }
    }
    Access access(&world->objectTable, id);
    return access.Ok() && access.Object()->GetIdentity()->Match(filter, false, false, true) ? access.Detach()
                                                                                            : nullptr;
}

// The object of the chain: the acting object itself is used as it is when it
// is not registered (it is the caller's own object); any other is held for
// reading while it is current.
class CurrentObject {
public:
    explicit CurrentObject(ObjectTable* table) : table_(table) {}
    ~CurrentObject() { Release(); }
    CurrentObject(const CurrentObject&) = delete;
    CurrentObject& operator=(const CurrentObject&) = delete;

    void Release() {
        if (held_ && table_ != nullptr) {
            table_->ReleaseRead(id_, ThreadClass::Game, -1);
        }
        held_ = false;
        object_ = nullptr;
    }
    // Takes over an object that is held for reading.
    void TakeHeld(AreaObject* object, std::int32_t id) {
        Release();
        object_ = object;
        id_ = id;
        held_ = true;
    }
    // Makes the acting object current; false when it is registered and
    // cannot be got.
    bool TakeActing(AreaObject* acting) {
        Release();
        if (acting->id == NoObjectId || table_ == nullptr) {
            object_ = acting;
            return true;
        }
        ObjectReadAccess read(table_, acting->id);
        if (!read.Ok()) {
            return false;
        }
        TakeHeld(read.Detach(), acting->id);
        return true;
    }
    AreaObject* Get() const { return object_; }

private:
    ObjectTable* table_;
    AreaObject* object_ = nullptr;
    std::int32_t id_ = NoObjectId;
    bool held_ = false;
};

}  // namespace

AreaObject* ObjectSpecifier::FindObject(AreaObject* acting, bool searchOtherObjects) const {
    return FindDesignated<ObjectReadAccess>(*this, acting, searchOtherObjects);
}

AreaObject* ObjectSpecifier::FindObjectForWrite(AreaObject* acting) const {
    return FindDesignated<ObjectWriteAccess>(*this, acting, false);
}

AreaObject* ObjectSpecifier::FindObjectOfType(AreaObject* acting, std::uint8_t typeFilter,
                                              bool searchOtherObjects) const {
    AreaObject* object = FindObject(acting, searchOtherObjects);
    if (object == nullptr || typeFilter == 0) {
        return object;
    }
    const std::uint8_t type = object->GetObjectType();
    const bool accepted = typeFilter == 1 ? (type & 1) != 0 : type == typeFilter;
    if (!accepted) {
        // FindObject got it, so the world exists.
        theApp->GetWorld()->objectTable.ReleaseRead(object->id, ThreadClass::Game, -1);
        return nullptr;
    }
    return object;
}

void ObjectSpecifier::Resolve(AreaObject* acting) {
    if (acting == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "acting != nullptr",
                        "a specifier is resolved for an acting object");
        return;
    }
    World* world = GetWorld();
    ObjectTable* table = world != nullptr ? &world->objectTable : nullptr;
    CurrentObject current(table);
    ObjectSpecifier working;
    bool gotNamed = false;

    // Named lookup.
    if (!name.empty() && objectId == -1) {
        if (world == nullptr) {
            *this = Unset;
            return;
        }
        const std::string upper = platform::ToUpperAscii(name);
        // The acting object's area names its own objects first; the world's
        // table names the rest.
        const VariableEntry* entry =
            acting->area != nullptr ? acting->area->GetObjectNames().Find(upper) : nullptr;
        if (entry == nullptr) {
            entry = world->GetObjectNames().Find(upper);
        }
        if (entry == nullptr) {
            *this = Unset;
            return;
        }
        if (entry->value >= 0) {
            ObjectReadAccess read(table, entry->value);
            if (!read.Ok()) {
                *this = Unset;
                return;
            }
            AreaObject* object = read.Detach();
            current.TakeHeld(object, entry->value);
            working = *object->GetIdentity();
            working.name = upper;
            gotNamed = true;
        }
    }
    // No identifier functions.
    if (identifiers[0] == 0) {
        if (gotNamed) {
            *this = working;
        }
        return;
    }
    // The current object: the named one, or else the acting object.
    if (!gotNamed && !current.TakeActing(acting)) {
        *this = Unset;
        return;
    }
    // An object id already known.
    if (objectId >= 0) {
        return;
    }
    // The chain.
    working = *this;
    working.objectId = acting->id;
    working.identifiers = {};
    const auto fail = [this]() { *this = Unset; };
    // Finds the working specifier: it becomes the identity of the object
    // found, which becomes current.
    const auto find = [&](bool searchOther) {
        current.Release();
        AreaObject* object = working.FindObjectOfType(acting, ObjectTypeCode::Scriptable, searchOther);
        if (object == nullptr) {
            return false;
        }
        current.TakeHeld(object, object->id);
        working = *object->GetIdentity();
        working.objectId = object->id;
        return true;
    };
    const auto findId = [&](std::int32_t id, bool searchOther) {
        if (id == NoObjectId) {
            return false;
        }
        working = Any;
        working.objectId = id;
        return find(searchOther);
    };
    for (const std::uint8_t code : identifiers) {
        if (code == 0) {
            break;
        }
        bool ok = true;
        if (code == 1) {
            working = *acting->GetIdentity();
            working.objectId = acting->id;
        } else if (code == 2 || code == 21 || code == 27 || (code >= 22 && code <= 26)) {
            const std::int16_t slot = code >= 22 && code <= 26 ? static_cast<std::int16_t>(code - 21) : 0;
            ok = world != nullptr && findId(world->GetCharacterInSlotNoCheck(slot), false);
        } else if (PartySelectorOfCode(code) != 0) {
            ok = world != nullptr && findId(world->ResolvePartyIdentifier(PartySelectorOfCode(code)), false);
        } else if (RememberedSlotOfCode(code) >= 0) {
            // Only a scriptable object remembers objects.
            AreaObject* holder = current.Get();
            if (holder == nullptr || !IsScriptableType(holder->GetObjectType())) {
                ok = false;
            } else {
                working = static_cast<ScriptableObject*>(holder)->remembered[RememberedSlotOfCode(code)];
                ok = find(false);
            }
        } else if (code == 12 || (code >= 29 && code <= 37)) {
            const std::uint8_t side = OpposingSide(working.allegiance);
            if (side == 0) {
                ok = false;
            } else {
                working = Any;
                working.allegiance = side;
                if (code != 12) {
                    working.objectId = SearchArea(acting, working, code - 27);
                }
                ok = find(true);
            }
        } else if (code >= 38 && code <= 46) {
            working.objectId = NoObjectId;
            working.objectId = SearchArea(acting, working, code - 36);
            ok = find(true);
        } else if (code >= 50 && code <= 59) {
            const std::uint8_t side = OpposingSide(acting->GetIdentity()->allegiance);
            if (side == 0) {
                ok = false;
            } else {
                working.allegiance = side;
                working.objectId = SearchArea(acting, working, code - 49);
                ok = find(true);
            }
        } else if (code >= 60 && code <= 69) {
            working.subtypeCode = acting->GetIdentity()->subtypeCode;
            working.objectId = SearchArea(acting, working, code - 59);
            ok = find(true);
        } else if (code >= 70 && code <= 75) {
            const int wanted = code - 69;
            int counted = 0;
            std::int32_t id = NoObjectId;
            for (std::int16_t slot = 0; world != nullptr && slot < 6 && counted < wanted; ++slot) {
                const std::int32_t slotId = world->GetCharacterInSlotNoCheck(slot);
                if (slotId != NoObjectId) {
                    ++counted;
                    id = slotId;
                }
            }
            ok = counted == wanted && findId(id, false);
        } else {
            // 3, 14 and codes above 75: the acting object's identity as it is.
            working = *acting->GetIdentity();
        }
        if (!ok) {
            current.Release();
            fail();
            return;
        }
    }
    *this = working;
}

}  // namespace wf
