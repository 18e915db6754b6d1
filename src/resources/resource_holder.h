#pragma once
// The part of every resource holder that binds it to a resource by name: a
// kept flag, the bound resource object and the 8-character name of the
// binding, over the active resource manager.
//
// Binding to a new name gets the object of that name and type, keeps it and
// holds it; the object bound before is unheld and given back to the manager
// it came from, so a holder owns exactly one reference at any time and
// rebinding leaks none. Binding to the empty name, or to a name that names
// nothing, leaves the holder unbound with the empty name.
//
// A holder gives its object back to the manager that the object came from,
// so that manager must outlive the binding (unbind or destroy the holder
// first).
//
// The readers of text resources (text tables, identifier lists) bind with
// BindText and take the whole text once with CopyWholeText.
#include <cstdint>
#include <string>

#include "engine/resource_binding.h"
#include "engine/resource_file.h"
#include "engine/resource_name.h"
#include "engine/text_resource.h"

namespace wf {

class ResourceHolder {
public:
    ResourceHolder() = default;
    // Unbinds.
    ~ResourceHolder();
    ResourceHolder(const ResourceHolder&) = delete;
    ResourceHolder& operator=(const ResourceHolder&) = delete;

    // Binds to the resource of that name and type through the active
    // resource manager; a name equal (byte for byte) to the bound one, with
    // the same type and a resource still bound, keeps the binding without
    // asking the manager. Whenever a resource is bound afterwards it is held
    // again, ready to be demanded and read.
    void Bind(const ResourceName& name, std::uint16_t type);
    // Gives the bound resource back to the manager; the name stays (a later
    // Bind of the same name asks the manager again).
    void Unbind();

    // Bind, then the bound resource as a text resource: null when nothing is
    // bound, or (with a debug-log line) when the bound resource is not one.
    TextResource* BindText(const ResourceName& name, std::uint16_t type);
    // Demand and release of the bound text resource's bytes: 1 when done, 0
    // when no text resource is bound (a demand also wants a name that is not
    // the empty name).
    std::int32_t DemandText();
    std::int32_t ReleaseText();

    ResourceFile* GetResource() const { return binding.Get(); }
    const ResourceName& GetName() const { return name; }
    bool IsKept() const { return kept != 0; }

private:
    std::uint32_t kept = 0;
    ResourceBinding binding;  // the bound object and the manager it came from
    ResourceName name;
    std::uint16_t type = 0;  // the type code of the binding
};

// The base of the readers of text resources (text tables, identifier
// lists): their binding and the demand and release of its bytes.
class TextResourceHolder {
public:
    // Gives the resource back; what was parsed from it stays.
    void Release() { holder.Unbind(); }
    // Demand and release of the bound resource's bytes: 1 when done, 0 when
    // there is nothing bound.
    std::int32_t DemandResource() { return holder.DemandText(); }
    std::int32_t ReleaseResource() { return holder.ReleaseText(); }
    const ResourceName& GetName() const { return holder.GetName(); }

protected:
    TextResourceHolder() = default;
    ~TextResourceHolder() = default;

    ResourceHolder holder;
};

// Demands the resource, copies its whole text into `out` and releases it
// again. False, with `out` empty and a debug-log line, when its bytes cannot
// be had.
bool CopyWholeText(TextResource& resource, std::string& out);

}  // namespace wf
