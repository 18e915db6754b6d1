// The bounded reader sits under every file and packet reader; its checks
// should cost little against a plain copy of the same bytes (argument: the
// records of the image, 256 to 65,536, so that growth shows in one run).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/byte_reader.h"

namespace {

// The fields take 4 + 2 + 2 = 8 bytes with no padding, so one record is exactly what a ReadU32 and
// two ReadU16 calls consume, and the three benchmarks go over the same bytes. 256 records make an
// image of 2,048 bytes.
struct Record {
    std::uint32_t a;
    std::uint16_t b;
    std::uint16_t c;
};

// The size is a whole number of records, so no partial record is left at the end of the image.
std::vector<std::uint8_t> MakeImage(const benchmark::State& state) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(state.range(0)) * sizeof(Record), 0x5A);
}

// Shared through Apply, so that the three benchmarks keep the same sizes and can be compared line
// by line.
void RecordCounts(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("records")->Arg(256)->Arg(4096)->Arg(65536);
}

void BM_ReferenceMemcpy(benchmark::State& state) {
    const auto image = MakeImage(state);
    for (auto _ : state) {
        std::uint64_t sum = 0;
        // The count is worked out once from the size, so the copies themselves carry no check.
        for (std::size_t i = 0; i < image.size() / sizeof(Record); ++i) {
            Record record;
            std::memcpy(&record, image.data() + i * sizeof(Record), sizeof record);
            sum += record.a + record.b + record.c;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_ReferenceMemcpy)->Apply(RecordCounts);

void BM_ByteReaderFields(benchmark::State& state) {
    const auto image = MakeImage(state);
    for (auto _ : state) {
        // Reading moves the reader forward, so each iteration starts with a new one at the first
        // byte.
        wf::ByteReader reader(image.data(), image.size());
        std::uint64_t sum = 0;
        std::uint32_t a;
        std::uint16_t b, c;
        // The failed read at the end of the image stops the loop: with 256 records, the 257th
        // ReadU32 returns false and `&&` skips the other two.
        while (reader.ReadU32(a) && reader.ReadU16(b) && reader.ReadU16(c)) {
            sum += a + b + c;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_ByteReaderFields)->Apply(RecordCounts);

void BM_ByteReaderRecords(benchmark::State& state) {
    const auto image = MakeImage(state);
    for (auto _ : state) {
        wf::ByteReader reader(image.data(), image.size());
        std::uint64_t sum = 0;
        Record record;
        // One call per record instead of three, which shows what checking field by field adds.
        while (reader.ReadRecord(record)) {
            sum += record.a + record.b + record.c;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_ByteReaderRecords)->Apply(RecordCounts);

}  // namespace
