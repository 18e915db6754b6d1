// WrapText on a text of 2,000 characters (argument: the length; also 200
// and 20,000, so that growth shows in one run), against one measuring pass over
// the same text (GetTextWidth) as the reference: wrapping should cost a
// small multiple of measuring. Also the text area's way of laying out an
// entry (the first line and the rest, again and again) and a two-byte text.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "authoring/font_file_writer.h"
#include "engine/double_byte_text.h"
#include "engine/font.h"
#include "engine/font_face.h"
#include "engine/text_layout.h"
#include "platform/code_page.h"

namespace {

std::string MakeText(std::size_t textLength) {
    static const char* const words[] = {"the",  "wayfarer", "walks", "a",     "long", "road", "under",
                                        "grey", "skies,",   "and",   "sings", "of",   "old",  "kingdoms."};
    std::string text;
    for (std::size_t i = 0; text.size() < textLength; ++i) {
        text += words[(i * 7 + 3) % std::size(words)];
        text += (i % 23 == 22) ? '\n' : ' ';
    }
    text.resize(textLength);
    return text;
}

std::string MakeDoubleByteText(std::size_t textLength) {
    std::string text;
    while (text.size() < textLength) {
        text += (text.size() % 10 == 8) ? "ab" : "\x82\xA0";
    }
    text.resize(textLength);
    return text;
}

void TextLengths(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("characters")->Arg(200)->Arg(2000)->Arg(20000);
}

wf::Font& TestFont() {
    static wf::Font font;
    static const bool ready = [] {
        font.SetFace(wf::FontFace::Read(wf::authoring::BuildTestFont(), false));
        return font.HasFace();
    }();
    (void)ready;
    return font;
}

void BM_ReferenceMeasureWholeText(benchmark::State& state) {
    const std::string text = MakeText(static_cast<std::size_t>(state.range(0)));
    const wf::Font& font = TestFont();
    for (auto _ : state) {
        benchmark::DoNotOptimize(font.GetTextWidth(text, 1));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReferenceMeasureWholeText)->Apply(TextLengths);

// Room for every line of the text (a short line holds some ten
// characters), so that the whole text is wrapped, not only its first lines.
std::vector<std::string> LinesFor(const std::string& text) {
    return std::vector<std::string>(std::max<std::size_t>(128, text.size() / 8));
}

void BM_WrapText(benchmark::State& state) {
    const std::string text = MakeText(static_cast<std::size_t>(state.range(0)));
    const wf::Font& font = TestFont();
    std::vector<std::string> lines = LinesFor(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(wf::WrapText(font, text, 300, static_cast<int>(lines.size()), lines, 0, 1, 1,
                                              wf::NoTargetWidth));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WrapText)->Apply(TextLengths);

void BM_WrapTextWithTarget(benchmark::State& state) {
    const std::string text = MakeText(static_cast<std::size_t>(state.range(0)));
    const wf::Font& font = TestFont();
    std::vector<std::string> lines = LinesFor(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(wf::WrapText(font, text, 300, static_cast<int>(lines.size()), lines, 0, 1, 1, 200));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WrapTextWithTarget)->Apply(TextLengths);

// One line and the rest, until nothing is left (a text area entry).
void BM_WrapTextLineByLine(benchmark::State& state) {
    const std::string original = MakeText(static_cast<std::size_t>(state.range(0)));
    const wf::Font& font = TestFont();
    std::vector<std::string> out(2);
    for (auto _ : state) {
        std::string text = original;
        int lines = 0;
        while (!text.empty() && wf::WrapText(font, text, 300, 2, out, 0, 1, 1, wf::NoTargetWidth) > 0) {
            text.swap(out[1]);
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * original.size()));
}
BENCHMARK(BM_WrapTextLineByLine)->Apply(TextLengths);

void BM_WrapDoubleByteText(benchmark::State& state) {
    wf::platform::SetCurrentCodePage(932);
    wf::SetDoubleByteText(true);
    const std::string text = MakeDoubleByteText(static_cast<std::size_t>(state.range(0)));
    const wf::Font& font = TestFont();
    std::vector<std::string> lines = LinesFor(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(wf::WrapText(font, text, 300, static_cast<int>(lines.size()), lines, 0, 1, 1,
                                              wf::NoTargetWidth));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    wf::SetDoubleByteText(false);
    wf::platform::SetCurrentCodePage(wf::platform::WesternCodePage);
}
BENCHMARK(BM_WrapDoubleByteText)->Apply(TextLengths);

}  // namespace
