// The image resources under demands, reads and releases from several
// threads at once (run under ThreadSanitizer in CI): every run of demands
// parses or decodes once, and what a thread reads while it holds a demand
// stays valid until it releases.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "authoring/bmp_file_writer.h"
#include "authoring/image_set_writer.h"
#include "authoring/tile_set_writer.h"
#include "engine/bitmap.h"
#include "engine/bitmap_resource.h"
#include "engine/colour_range_set.h"
#include "engine/image_set_resource.h"
#include "engine/resource_types.h"
#include "engine/tile_set_resource.h"
#include "media_test_fixture.h"

namespace wf {
namespace {

// Together with the rounds below this makes 1200 passes per test, so demands overlap in many
// orders, with the count falling to zero at some times and staying above it at others.
constexpr int Threads = 4;
constexpr int Rounds = 300;

class MediaThreadsTest : public test::MediaTest {};

// Each thread holds its own demand around each read, and the resources are shared by all of them.
// A lost count or data dropped too early shows as a wrong pixel or a null result.
TEST_F(MediaThreadsTest, ImageSetsBitmapsAndTileSetsShareTheirDecodedData) {
    authoring::ImageSetSpec spec;
    spec.encoding = ImageSetLayout::EncodingRunLength;
    for (int i = 0; i < 8; ++i) {
        authoring::ImageSetFrameSpec frame = authoring::MakeFrame(16, 8, 0, 0, static_cast<std::uint8_t>(i));
        // A known transparent pixel in every frame gives the threads a fixed value to look for,
        // next to pixel 4, which is compared with the spec.
        frame.pixels[3] = TransparentIndex;
        spec.frames.push_back(frame);
    }
    spec.sequences = {{0, 1, 2, 3, 4, 5, 6, 7}};
    Write("SPARK", ResourceType::ImageSetCompanion, authoring::WriteImageSet(spec));
    authoring::BmpPicture map;
    map.width = 16;
    map.height = 16;
    map.palette = {0, 1, 2};
    map.indices.assign(256, 2);
    Write("HEIGHT", ResourceType::SearchMap, authoring::WriteBmp(map));
    Write("BASE", ResourceType::TileSet,
          authoring::WriteTileSet({authoring::MakeTile(1), authoring::MakeTile(2)}));

    auto* set = dynamic_cast<ImageSetResource*>(manager_.Get("SPARK", ResourceType::ImageSetCompanion, 1));
    auto* bitmap = dynamic_cast<BitmapResource*>(manager_.Get("HEIGHT", ResourceType::SearchMap, 1));
    auto* tiles = dynamic_cast<TileSetResource*>(manager_.Get("BASE", ResourceType::TileSet, 1));
    // Checked before any thread starts, since the workers use these pointers without testing them.
    ASSERT_TRUE(set && bitmap && tiles);

    // Workers only count mismatches; the test judges the total once, after they have finished.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        // The thread number is captured by value because the loop goes on changing it; the rest is
        // captured by reference and must outlive the threads.
        threads.emplace_back([&, t] {
            for (int round = 0; round < Rounds; ++round) {
                set->Demand();
                if (const auto index = set->GetDemandedIndex()) {
                    IndexedImageView view;
                    // Adding the thread number makes threads in the same round ask for different
                    // frames.
                    const int frame = (round + t) % 8;
                    if (!set->GetFrameImage(*index, frame, view) || view.At(3, 0) != TransparentIndex ||
                        view.At(4, 0) != spec.frames[static_cast<std::size_t>(frame)].pixels[4]) {
                        ++wrong;
                    }
                } else {
                    ++wrong;
                }
                set->Release();

                bitmap->Demand();
                // This pointer is used only until the release below, as the demand is what keeps
                // the decoded bitmap in place.
                const DecodedBitmap* decoded = bitmap->GetBitmap();
                if (decoded == nullptr || decoded->indices[255] != 2) {
                    ++wrong;
                }
                bitmap->Release();

                tiles->Demand();
                TileView tile;
                // Tile 0 must show 2 at this pixel and tile 1 must show 3, so a mix-up between
                // tiles is noticed.
                if (!tiles->GetTile(round % 2, tile) ||
                    tile.image.At(1, 0) != static_cast<std::uint8_t>(2 + round % 2)) {
                    ++wrong;
                }
                // The hold is added and removed while the demand is still held; IsHeld at the end
                // shows whether the pairs balanced across threads.
                tiles->AddTileHold();
                tiles->RemoveTileHold();
                tiles->Release();
                (void)set->GetIndex();
            }
        });
    }
    // Joining comes first: the threads use this function's locals, and the counts below are final
    // only once they have stopped.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(set->GetDemandCount(), 0);
    EXPECT_FALSE(tiles->IsHeld());
    manager_.Return(set);
    manager_.Return(bitmap);
    manager_.Return(tiles);
    EXPECT_TRUE(reports_.empty());
}

// The game's gradient table is one bitmap member that every recoloured
// sprite reads its colour ranges from, wherever the sprite is built.
TEST_F(MediaThreadsTest, OneGradientTableServesColourRangesOnSeveralThreads) {
    authoring::BmpPicture table;
    table.width = 4;
    table.height = 8;
    table.bitsPerPixel = 24;
    // Each pixel's colour spells its own row and column, so a colour read from the wrong place is
    // recognisable.
    for (int row = 0; row < 8; ++row) {
        for (int x = 0; x < 4; ++x) {
            table.colours.push_back(
                MakeColour(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(x), 0));
        }
    }
    Write("GRADS", ResourceType::SearchMap, authoring::WriteBmp(table));
    Bitmap gradients(ResourceName("GRADS"), 0, 1);
    ASSERT_NE(gradients.GetResource(), nullptr);

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < Rounds; ++round) {
                // The range set and the palette belong to one round of one thread; the gradient
                // bitmap is the only image object shared.
                ColourRangeSet ranges(4);
                const int row = (round + t) % 8;
                if (!ranges.SetRange(0, row, gradients)) {
                    ++wrong;
                    // With no range set there is nothing to compare, so the round counts as one
                    // mismatch and ends here.
                    continue;
                }
                Palette palette;
                ranges.ApplyTo(palette);
                // Range 0 holds four colours, so FirstIndex + 3 is its last entry and must match
                // column 3 of the chosen row.
                if (palette.entries[ColourRangeSet::FirstIndex + 3] !=
                    MakeColour(static_cast<std::uint8_t>(row), 3, 0)) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    // Any demand made while reading the gradients must have been released again by now.
    EXPECT_EQ(gradients.GetResource()->GetDemandCount(), 0);
    EXPECT_TRUE(reports_.empty());
}

}  // namespace
}  // namespace wf
