#pragma once
// The shared part of the kind classes: the kind number as the minor code
// and the kind's constant routing, and the stand-in for kinds whose payload
// and execution are not built yet.
#include <cstdint>
#include <span>
#include <vector>

#include "messages/game_message.h"

namespace wf {

// Reports that an operation of a kind is not available yet (kind name and
// operation in the report).
void ReportKindNotAvailable(std::uint8_t kind, const char* operation);

template <std::uint8_t Kind, MessageRouting KindRouting>
class KindMessage : public GameMessage {
public:
    static_assert(Kind < GameMessageKindCount);
    static constexpr std::uint8_t KindNumber = Kind;

    // The pump's construction: no source, no target, the members empty.
    KindMessage() : GameMessage(NoObjectId, NoObjectId) {}
    KindMessage(std::int32_t sourceId, std::int32_t targetId) : GameMessage(sourceId, targetId) {}

    MessageRouting Routing() const override { return KindRouting; }
    std::uint8_t MinorType() const final { return Kind; }
};

// PROVISIONAL: a kind whose members, payload and execution come with the
// subsystem it acts on (see provisional_kinds.md). It sends nothing, refuses
// every packet and carries nothing out, each reported.
template <std::uint8_t Kind, MessageRouting KindRouting>
class ProvisionalKindMessage : public KindMessage<Kind, KindRouting> {
public:
    using KindMessage<Kind, KindRouting>::KindMessage;

    std::vector<std::uint8_t> Marshal() override {
        ReportKindNotAvailable(Kind, "Marshal");
        return {};
    }
    int Unmarshal(std::span<const std::uint8_t>) override {
        ReportKindNotAvailable(Kind, "Unmarshal");
        return 0;
    }
    void Execute() override { ReportKindNotAvailable(Kind, "Execute"); }
};

}  // namespace wf
