// wayfarer-maker: builds the sample game's data folder from its sources.
//
//   wayfarer-maker SAMPLE_FOLDER OUTPUT_FOLDER [--font FILE]
//
// The output folder must be new, empty or one this program made before (it
// holds the maker's mark file); it is then made again whole.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "maker_report.h"
#include "sample_build.h"

int main(int argc, char** argv) {
    wf::maker::BuildOptions options;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--font" && i + 1 < argc) {
            options.fontFile = argv[++i];
        } else if (argument == "--help" || argument == "-h") {
            std::puts("usage: wayfarer-maker SAMPLE_FOLDER OUTPUT_FOLDER [--font FILE]");
            return 0;
        } else if (positional == 0) {
            options.sampleFolder = argv[i];
            ++positional;
        } else if (positional == 1) {
            options.outputFolder = argv[i];
            ++positional;
        } else {
            std::fprintf(stderr, "wayfarer-maker: unexpected argument %s\n", argv[i]);
            return 2;
        }
    }
    if (positional != 2) {
        std::fputs("usage: wayfarer-maker SAMPLE_FOLDER OUTPUT_FOLDER [--font FILE]\n", stderr);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    wf::maker::MakerReport report;
    const bool built = wf::maker::BuildSample(options, report);
    for (const std::string& error : report.Errors()) {
        std::fprintf(stderr, "wayfarer-maker: %s\n", error.c_str());
    }
    for (const std::string& note : report.Notes()) {
        std::fprintf(stderr, "wayfarer-maker: %s\n", note.c_str());
    }
    if (!built) {
        std::fprintf(stderr, "wayfarer-maker: %zu problem(s)\n", report.Errors().size());
        return 1;
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("wayfarer-maker: %s made from %s in %lld ms\n", options.outputFolder.string().c_str(),
                options.sampleFolder.string().c_str(), static_cast<long long>(elapsed.count()));
    return 0;
}
