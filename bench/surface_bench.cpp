// Drawing a screen of opaque 64 x 64 tiles (the per-frame copy of cached tile
// surfaces, the rendering of palette-indexed tiles, and the same through the
// tile renderer from a tile set, alone and with an overlay tile), each
// measured beside memcpy of the same bytes in the same run; clipped
// palette-indexed sprites per frame; and a polygon of many vertices. The
// overlay rows are also measured alone, in their portable form and in the
// one the processor is given.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "authoring/tile_set_writer.h"
#include "bench_timing.h"
#include "engine/display_device.h"
#include "engine/draw_flags.h"
#include "engine/overlay_row.h"
#include "engine/pixel.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/tile_renderer.h"
#include "engine/tile_resource.h"
#include "engine/tile_set_resource.h"
#include "engine/video_surface.h"
#include "support/resource_folder_builder.h"

namespace {

using wf::Pixel;
using wf::platform::Rect;

constexpr std::int32_t Tile = 64;

struct Screen {
    std::int32_t width;
    std::int32_t height;
};

using wf::bench::Clock;
using wf::bench::Timed;

// The library's memcpy, as the blits call it: the compiler must not turn
// the reference copy into inline code of its own (a string move, slower for
// rows of this length).
void* (*volatile const LibraryMemcpy)(void*, const void*, std::size_t) = std::memcpy;

// memcpy of exactly the rows that a screen of tiles copies: each visible row
// of the tile at each place, from the tile's pixels into the frame's.
// `tileAt` (place number) gives the tile's pixels, rows of `Tile` pixels.
template <typename TileAt>
void MemcpyTileRows(const Screen& screen, Pixel* frame, const TileAt& tileAt) {
    int next = 0;
    for (std::int32_t ty = 0; ty < screen.height; ty += Tile) {
        for (std::int32_t tx = 0; tx < screen.width; tx += Tile) {
            const Pixel* tile = tileAt(next++);
            const std::int32_t w = std::min(Tile, screen.width - tx);
            const std::int32_t h = std::min(Tile, screen.height - ty);
            for (std::int32_t y = 0; y < h; ++y) {
                LibraryMemcpy(frame + static_cast<std::size_t>(ty + y) * screen.width + tx,
                              tile + static_cast<std::size_t>(y) * Tile, static_cast<std::size_t>(w) * 4);
            }
        }
    }
}

// The drawing beside memcpy of the same bytes, by the thread's processor
// time (bench_timing.h): on a busy machine the wall clock also counts the
// waits for a processor.
template <typename Draw, typename Copy>
void MeasureBesideMemcpy(benchmark::State& state, const Screen& screen, const Draw& draw, const Copy& copy) {
    wf::bench::MeasureOnCpuBesideReference(state, std::int64_t{screen.width} * screen.height * 4, draw, copy);
}

// The cached-tile path: every tile of the screen is a copy of a 64 x 64
// tile surface (DisplayDevice::Blit, opaque), cut at the screen's edges.
void BM_TileSurfacesToScreen(benchmark::State& state) {
    const Screen screen{static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1))};
    wf::DisplayDevice device;
    auto frame = device.CreateSurface(screen.width, screen.height);
    std::vector<std::unique_ptr<wf::VideoSurface>> tiles;
    for (int i = 0; i < 16; ++i) {
        tiles.push_back(device.CreateSurface(Tile, Tile));
        std::fill(tiles.back()->GetPixels(), tiles.back()->GetPixels() + Tile * Tile, 0x010203u * (i + 1));
    }
    const auto tileAt = [&](int place) { return tiles[static_cast<std::size_t>(place & 15)].get(); };
    MeasureBesideMemcpy(
        state, screen,
        [&] {
            int next = 0;
            const Rect whole{0, 0, Tile, Tile};
            for (std::int32_t ty = 0; ty < screen.height; ty += Tile) {
                for (std::int32_t tx = 0; tx < screen.width; tx += Tile) {
                    device.Blit(frame.get(), tx, ty, tileAt(next++), &whole, wf::BlitWait);
                }
            }
        },
        [&] {
            MemcpyTileRows(screen, frame->GetPixels(), [&](int place) { return tileAt(place)->GetPixels(); });
        });
}
BENCHMARK(BM_TileSurfacesToScreen)
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Rendering opaque palette-indexed tiles straight onto the screen by a
// look-up of every pixel, beside memcpy of the same tile already in pixels.
// The area's tiles no longer take this way (their sets convert each tile
// once and the draws copy it, BM_AreaTilesToScreen); pictures, and tiles
// drawn with a coloured tint or a shade, still do.
void BM_IndexedTilesToScreen(benchmark::State& state) {
    const Screen screen{static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1))};
    auto frame = wf::VideoSurface::Create(screen.width, screen.height);
    std::vector<std::uint8_t> tilePixels(static_cast<std::size_t>(Tile) * Tile);
    for (std::size_t i = 0; i < tilePixels.size(); ++i) {
        tilePixels[i] = static_cast<std::uint8_t>(i * 7);
    }
    wf::Palette palette;
    for (int i = 0; i < 256; ++i) {
        palette.entries[i] = static_cast<wf::Colour>(i * 0x010101);
    }
    std::vector<Pixel> rendered(tilePixels.size());
    for (std::size_t i = 0; i < tilePixels.size(); ++i) {
        rendered[i] = wf::ToPixel(palette.entries[tilePixels[i]]);
    }
    const wf::IndexedImageView view{tilePixels.data(), Tile, Tile, Tile};
    MeasureBesideMemcpy(
        state, screen,
        [&] {
            for (std::int32_t ty = 0; ty < screen.height; ty += Tile) {
                for (std::int32_t tx = 0; tx < screen.width; tx += Tile) {
                    frame->DrawImage(view, palette, tx, ty, nullptr, wf::ImageDraw{0});
                }
            }
        },
        [&] { MemcpyTileRows(screen, frame->GetPixels(), [&](int) { return rendered.data(); }); });
}
BENCHMARK(BM_IndexedTilesToScreen)
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The tile renderer's path: each tile of the screen demanded from a tile set
// and drawn opaque (argument 2 = 0), or with an overlay tile colour-keyed
// over it (1), beside memcpy of the frame's bytes.
void BM_TileRendererToScreen(benchmark::State& state) {
    const Screen screen{static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1))};
    const bool overlay = state.range(2) != 0;
    wf::test::ResourceFolderBuilder folder;
    wf::authoring::TileLayout cover = wf::authoring::MakeTile(9);
    for (std::size_t i = 0; i < cover.pixels.size(); ++i) {
        cover.pixels[i] = (i % 3) == 0 ? cover.pixels[i] : 0;  // two thirds see-through
    }
    folder.Write(
        "BENCH", wf::ResourceType::TileSet,
        wf::authoring::WriteTileSet({wf::authoring::MakeTile(1), wf::authoring::MakeTile(2), cover}));
    wf::ResourceManager manager;
    manager.AddFolder(folder.Path(), 0);
    wf::SetActiveResourceManager(&manager);
    wf::TileResource tiles[3];
    for (int i = 0; i < 3; ++i) {
        tiles[i].SetName(wf::ResourceName("BENCH"));
        tiles[i].SetIndex(wf::FirstTileIndex + i);
        tiles[i].Hold();
    }
    auto frame = wf::VideoSurface::Create(screen.width, screen.height);
    wf::TileRenderer renderer;
    const std::vector<Pixel> tileBytes(static_cast<std::size_t>(Tile) * Tile, 0x112233u);
    MeasureBesideMemcpy(
        state, screen,
        [&] {
            int next = 0;
            for (std::int32_t ty = 0; ty < screen.height; ty += Tile) {
                for (std::int32_t tx = 0; tx < screen.width; tx += Tile) {
                    renderer.SetTile(&tiles[next++ & 1]);
                    if (overlay) {
                        renderer.DrawTileOver(frame.get(), tx, ty, &tiles[2]);
                    } else {
                        renderer.DrawTile(frame.get(), tx, ty);
                    }
                }
            }
        },
        [&] { MemcpyTileRows(screen, frame->GetPixels(), [&](int) { return tileBytes.data(); }); });
    for (wf::TileResource& tile : tiles) {
        tile.Unhold();
        tile.Discard();
    }
    wf::SetActiveResourceManager(nullptr);
}
BENCHMARK(BM_TileRendererToScreen)
    ->Args({640, 480, 0})
    ->Args({1920, 1080, 0})
    ->Args({640, 480, 1})
    ->Args({1920, 1080, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The tile renderer's draw as the area's tile layers ask for it: the
// tile's own picture with the layer's tint (argument 2 = 0: white, the
// tint the layers draw with, which leaves every colour as it is), or with
// a coloured tint (1: every pixel looked up and scaled), from a tile set,
// beside memcpy of the frame's bytes. Without a cache slot every tile on
// screen is drawn this way every frame.
void BM_AreaTilesToScreen(benchmark::State& state) {
    const Screen screen{static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1))};
    const wf::Colour tint = state.range(2) == 0 ? 0xFFFFFFu : 0xA0C0FFu;
    wf::test::ResourceFolderBuilder folder;
    folder.Write("BENCH", wf::ResourceType::TileSet,
                 wf::authoring::WriteTileSet({wf::authoring::MakeTile(1), wf::authoring::MakeTile(2)}));
    wf::ResourceManager manager;
    manager.AddFolder(folder.Path(), 0);
    wf::SetActiveResourceManager(&manager);
    wf::TileResource tiles[2];
    for (int i = 0; i < 2; ++i) {
        tiles[i].SetName(wf::ResourceName("BENCH"));
        tiles[i].SetIndex(wf::FirstTileIndex + i);
        tiles[i].Hold();
    }
    auto frame = wf::VideoSurface::Create(screen.width, screen.height);
    wf::TileRenderer renderer;
    const std::vector<Pixel> tileBytes(static_cast<std::size_t>(Tile) * Tile, 0x112233u);
    MeasureBesideMemcpy(
        state, screen,
        [&] {
            int next = 0;
            for (std::int32_t ty = 0; ty < screen.height; ty += Tile) {
                for (std::int32_t tx = 0; tx < screen.width; tx += Tile) {
                    renderer.SetTile(&tiles[next++ & 1]);
                    renderer.DrawTile(frame.get(), tx, ty, nullptr, wf::DrawFlagTint, tint);
                }
            }
        },
        [&] { MemcpyTileRows(screen, frame->GetPixels(), [&](int) { return tileBytes.data(); }); });
    for (wf::TileResource& tile : tiles) {
        tile.Unhold();
        tile.Discard();
    }
    wf::SetActiveResourceManager(nullptr);
}
BENCHMARK(BM_AreaTilesToScreen)
    ->Args({640, 480, 0})
    ->Args({1920, 1080, 0})
    ->Args({640, 480, 1})
    ->Args({1920, 1080, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The overlay rows alone, a screen of 64 x 64 tiles with an overlay two
// thirds see-through, by the portable form (argument 2 = 0) and by the form
// the processor is given (1), beside memcpy of the frame's bytes.
void BM_OverlaidRowsToScreen(benchmark::State& state) {
    const Screen screen{static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1))};
    const wf::OverlaidRowsFunction draw =
        state.range(2) == 0 ? &wf::DrawOverlaidRowsPortable : wf::ChooseOverlaidRows();
    std::vector<Pixel> frame(static_cast<std::size_t>(screen.width) * screen.height);
    std::vector<Pixel> bases[2];
    std::vector<Pixel> over(static_cast<std::size_t>(Tile) * Tile);
    std::vector<std::uint8_t> indices(over.size());
    for (std::size_t i = 0; i < over.size(); ++i) {
        bases[0].push_back(0x010203u * static_cast<Pixel>(i % 50));
        bases[1].push_back(0x030201u * static_cast<Pixel>(i % 60));
        over[i] = 0x102030u + static_cast<Pixel>(i);
        indices[i] = (i % 3) == 0 ? static_cast<std::uint8_t>(1 + i % 200) : 0;
    }
    MeasureBesideMemcpy(
        state, screen,
        [&] {
            int next = 0;
            for (std::int32_t ty = 0; ty < screen.height; ty += Tile) {
                for (std::int32_t tx = 0; tx < screen.width; tx += Tile) {
                    wf::OverlaidRows rows;
                    rows.out = frame.data() + static_cast<std::size_t>(ty) * screen.width + tx;
                    rows.outPitch = screen.width;
                    rows.base = bases[next++ & 1].data();
                    rows.basePitch = Tile;
                    rows.over = over.data();
                    rows.overPitch = Tile;
                    rows.indices = indices.data();
                    rows.indicesPitch = Tile;
                    rows.width = std::min(Tile, screen.width - tx);
                    rows.height = std::min(Tile, screen.height - ty);
                    draw(rows);
                }
            }
        },
        [&] { MemcpyTileRows(screen, frame.data(), [&](int place) { return bases[place & 1].data(); }); });
}
BENCHMARK(BM_OverlaidRowsToScreen)
    ->Args({640, 480, 0})
    ->Args({1920, 1080, 0})
    ->Args({640, 480, 1})
    ->Args({1920, 1080, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Colour-keyed sprites of 48 x 64 per 640 x 480 frame (argument: how many;
// 500 the typical crowd), scattered so that some are cut at every edge and
// some lie wholly outside.
void BM_SpritesToScreen(benchmark::State& state) {
    const auto spriteCount = static_cast<int>(state.range(0));
    auto frame = wf::VideoSurface::Create(640, 480);
    constexpr std::int32_t W = 48;
    constexpr std::int32_t H = 64;
    std::vector<std::uint8_t> spritePixels(static_cast<std::size_t>(W) * H);
    std::mt19937 random(7);
    for (std::int32_t y = 0; y < H; ++y) {
        for (std::int32_t x = 0; x < W; ++x) {
            // An oval figure: index 0 (transparent) around it.
            const std::int32_t dx = x - W / 2;
            const std::int32_t dy = y - H / 2;
            const bool inside = dx * dx * H * H + dy * dy * W * W < (W * H / 2) * (W * H / 2);
            spritePixels[static_cast<std::size_t>(y * W + x)] =
                inside ? static_cast<std::uint8_t>(1 + random() % 255) : 0;
        }
    }
    wf::Palette palette;
    for (int i = 0; i < 256; ++i) {
        palette.entries[i] = static_cast<wf::Colour>(random() & 0xFFFFFF);
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> places;
    std::uniform_int_distribution<std::int32_t> px(-80, 680);
    std::uniform_int_distribution<std::int32_t> py(-80, 520);
    for (int i = 0; i < spriteCount; ++i) {
        places.emplace_back(px(random), py(random));
    }
    const wf::IndexedImageView view{spritePixels.data(), W, H, W};
    const Rect viewport{0, 0, 640, 400};
    const wf::ImageDraw how{wf::DrawFlagColourKey};
    for (auto _ : state) {
        for (const auto& [x, y] : places) {
            frame->DrawImage(view, palette, x, y, &viewport, how);
        }
        benchmark::DoNotOptimize(frame->GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * spriteCount);
}
BENCHMARK(BM_SpritesToScreen)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The same with a tint (the lit sprites of an area).
void BM_TintedSpritesToScreen(benchmark::State& state) {
    const auto spriteCount = static_cast<int>(state.range(0));
    auto frame = wf::VideoSurface::Create(640, 480);
    constexpr std::int32_t W = 48;
    constexpr std::int32_t H = 64;
    std::vector<std::uint8_t> spritePixels(static_cast<std::size_t>(W) * H, 3);
    wf::Palette palette;
    for (int i = 0; i < 256; ++i) {
        palette.entries[i] = static_cast<wf::Colour>(i * 0x010203);
    }
    std::mt19937 random(9);
    std::uniform_int_distribution<std::int32_t> px(-80, 680);
    std::uniform_int_distribution<std::int32_t> py(-80, 520);
    std::vector<std::pair<std::int32_t, std::int32_t>> places;
    for (int i = 0; i < spriteCount; ++i) {
        places.emplace_back(px(random), py(random));
    }
    const wf::IndexedImageView view{spritePixels.data(), W, H, W};
    const wf::ImageDraw how{wf::DrawFlagColourKey | wf::DrawFlagTint, 0xC0A080};
    for (auto _ : state) {
        for (const auto& [x, y] : places) {
            frame->DrawImage(view, palette, x, y, nullptr, how);
        }
        benchmark::DoNotOptimize(frame->GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * spriteCount);
}
BENCHMARK(BM_TintedSpritesToScreen)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A wall outline of many vertices, a zigzag whose edges each cross a row or
// two, filled over a 640 x 480 frame: the work follows the crossings, not
// rows times vertices.
void BM_FillPolygonOfManyVertices(benchmark::State& state) {
    auto frame = wf::VideoSurface::Create(640, 480);
    const auto count = static_cast<std::int32_t>(state.range(0));
    std::vector<wf::platform::Point> points(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        points[static_cast<std::size_t>(i)] = {i % 2 != 0 ? 630 : 10,
                                               static_cast<std::int32_t>(std::int64_t{i} * 480 / count)};
    }
    for (auto _ : state) {
        frame->FillPolygon(points.data(), count, nullptr, 0xFFFFFF, wf::PolygonFillOpaque);
        benchmark::DoNotOptimize(frame->GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FillPolygonOfManyVertices)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
