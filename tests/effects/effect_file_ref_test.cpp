/*
 * Checks that EffectFileRef turns an effect file into an effect and gives null when the file
 * cannot be used. EffectFileImage makes the bytes, the fixture's Put stores them in a folder the
 * manager searches, and CreateEffect then looks them up by name. Put must come before that demand,
 * because it also refreshes the index.
 */
#include "effects/effect_file_ref.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "authoring/byte_image_writer.h"
#include "effects/effect_kinds.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"
#include "support/resource_folder_builder.h"

namespace wf {
namespace {

namespace B = EffectBodyField;

// An effect file: the header, then a body of the opcode with lower-case
// resource names, cut to `size` bytes.
std::vector<std::uint8_t> EffectFileImage(const char* version, std::uint32_t opcode, std::size_t size) {
    std::vector<std::uint8_t> image = authoring::BuildTaggedHeader("EFF ", version, EffectBody::ByteCount);
    EffectBody body;
    body.Clear();
    body.Write<std::uint32_t>(B::Opcode, opcode);
    body.Write<std::uint32_t>(B::Param1, 33);
    // Written as 0 so that the 1 read back from the created effect must have been set on the way,
    // not copied from the file.
    body.Write<std::uint32_t>(B::FileFlag, 0);
    body.WriteName(B::Resource, ResourceName("spwi1"));
    body.WriteName(B::Resource3, ResourceName("sppr2"));
    std::copy(body.bytes.begin(), body.bytes.end(), image.begin() + EffectFileRef::HeaderSize);
    // The cut comes after the copy, which needs room for the whole body: a 264-byte body makes a
    // 272-byte file.
    image.resize(size);
    return image;
}

class EffectFileRefTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetReportsToStandardError(false);
        ResourceFactory::Install(manager_);
        manager_.AddFolder(folder_.Path(), 0);
        SetActiveResourceManager(&manager_);
    }
    void TearDown() override {
        // This runs before manager_ is destroyed, so the active pointer does not outlive it. It
        // also runs after a failed ASSERT, so reports come back on.
        SetActiveResourceManager(nullptr);
        SetReportsToStandardError(true);
    }
    void Put(const char* name, const std::vector<std::uint8_t>& image) {
        folder_.Write(name, ResourceType::Eff, image);
        manager_.GetIndex().Refresh();
    }

    test::ResourceFolderBuilder folder_;
    ResourceManager manager_;
};

TEST_F(EffectFileRefTest, AWholeFileGivesItsKindsEffectWithNormalisedNames) {
    Put("WHOLE", EffectFileImage("V2.0", 241, 272));
    EffectFileRef file(ResourceName("WHOLE"));
    const auto effect = file.CreateEffect();
    ASSERT_NE(effect, nullptr);
    // typeid compares the exact dynamic type, so a class derived from EffectKind5 would fail here.
    EXPECT_EQ(typeid(*effect), typeid(EffectKind5));
    EXPECT_EQ(effect->GetOpcode(), 241u);
    EXPECT_EQ(effect->body.Read<std::uint32_t>(B::Param1), 33u);
    EXPECT_EQ(effect->body.ReadName(B::Resource), ResourceName("SPWI1"));
    EXPECT_EQ(effect->body.ReadName(B::Resource3), ResourceName("SPPR2"));
    EXPECT_EQ(effect->body.Read<std::uint32_t>(B::FileFlag), 1u);
    EXPECT_NE(file.CreateEffect(), nullptr) << "every demand was given back";
}

TEST_F(EffectFileRefTest, ShortWrongOrMissingFilesGiveNoEffect) {
    struct Case {
        const char* what;
        const char* name;
        std::vector<std::uint8_t> image;
    };
    // 271 bytes lack just the last byte of the body. The last two files have their full 272 bytes,
    // so only the version or the opcode can refuse them.
    const Case cases[] = {
        {"100 bytes", "SHORT", EffectFileImage("V2.0", 20, 100)},
        {"one byte short", "ALMOST", EffectFileImage("V2.0", 20, 271)},
        {"a wrong version", "OLD", EffectFileImage("V1.0", 20, 272)},
        {"an opcode without a kind", "NOKIND", EffectFileImage("V2.0", 260, 272)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(c.name, c.image);
        EffectFileRef file{ResourceName(c.name)};
        EXPECT_EQ(file.CreateEffect(), nullptr);
    }
    EXPECT_EQ(EffectFileRef(ResourceName("NOSUCH")).CreateEffect(), nullptr);
    EXPECT_EQ(EffectFileRef(ResourceName()).CreateEffect(), nullptr);
}

}  // namespace
}  // namespace wf
