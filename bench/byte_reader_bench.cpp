// The bounded reader sits under every file and packet reader; its checks
// should cost little against a plain copy of the same bytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/byte_reader.h"

namespace {

constexpr std::size_t RecordCount = 4096;

struct Record {
    std::uint32_t a;
    std::uint16_t b;
    std::uint16_t c;
};

std::vector<std::uint8_t> MakeImage() {
    return std::vector<std::uint8_t>(RecordCount * sizeof(Record), 0x5A);
}

void BM_ReferenceMemcpy(benchmark::State& state) {
    const auto image = MakeImage();
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < RecordCount; ++i) {
            Record record;
            std::memcpy(&record, image.data() + i * sizeof(Record), sizeof record);
            sum += record.a + record.b + record.c;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_ReferenceMemcpy);

void BM_ByteReaderFields(benchmark::State& state) {
    const auto image = MakeImage();
    for (auto _ : state) {
        wf::ByteReader reader(image.data(), image.size());
        std::uint64_t sum = 0;
        std::uint32_t a;
        std::uint16_t b, c;
        while (reader.ReadU32(a) && reader.ReadU16(b) && reader.ReadU16(c)) {
            sum += a + b + c;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_ByteReaderFields);

void BM_ByteReaderRecords(benchmark::State& state) {
    const auto image = MakeImage();
    for (auto _ : state) {
        wf::ByteReader reader(image.data(), image.size());
        std::uint64_t sum = 0;
        Record record;
        while (reader.ReadRecord(record)) {
            sum += record.a + record.b + record.c;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_ByteReaderRecords);

}  // namespace
