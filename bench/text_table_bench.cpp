// Text table lookups by names and by indices on a 50 x 50 table (argument:
// the side; also 10 and 200, so that growth shows in one run), against a
// hash map keyed by upper-cased copies of the names (the simple reference);
// the parse throughput of loading a text table and an identifier list; and
// the parse of a table whose row names all fall into one bucket of the name
// index, against one of as many ordinary names.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/text_resource.h"
#include "platform/ascii_case.h"
#include "resources/identifier_list.h"
#include "resources/text_table.h"

namespace wf {

struct TextTableParseAccess {
    static void Parse(TextTable& table, TextResource& resource) { table.ParseFrom(resource, false); }
};

struct IdentifierListParseAccess {
    static void Parse(IdentifierList& list, TextResource& resource, std::int32_t buildIndex) {
        list.ParseFrom(resource, buildIndex);
    }
};

}  // namespace wf

namespace {

constexpr int Size = 50;

std::string ColumnName(int i) {
    std::string name = "Column";
    name += std::to_string(i);
    return name;
}
std::string RowName(int j) {
    std::string name = "row_";
    name += std::to_string(j);
    return name;
}

// A table of `columns` x `rows` cells, each a number, as a resource text.
std::string TableText(int columns, int rows) {
    std::string text = "2DA V1.0\n*\n";
    for (int i = 0; i < columns; ++i) {
        text += ColumnName(i) + "\t";
    }
    text += "\r\n";
    for (int j = 0; j < rows; ++j) {
        text += RowName(j);
        for (int i = 0; i < columns; ++i) {
            text += "  ";
            text += std::to_string(i * 1000 + j);
        }
        text += "\r\n";
    }
    return text;
}

wf::TextResource MakeResource(const std::string& text) {
    return wf::TextResource(std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The table of size x size cells, parsed once for each size.
const wf::TextTable& BenchTable(int size) {
    static std::map<int, std::unique_ptr<wf::TextTable>> tables;
    std::unique_ptr<wf::TextTable>& table = tables[size];
    if (table == nullptr) {
        table = std::make_unique<wf::TextTable>();
        wf::TextResource resource = MakeResource(TableText(size, size));
        wf::TextTableParseAccess::Parse(*table, resource);
    }
    return *table;
}

void TableSides(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("side")->Arg(10)->Arg(Size)->Arg(200);
}

// Keys in lower case, so that every lookup folds letter case; the lookups
// walk all names in a fixed pseudo-random order.
// (17 and 31 share no factor with the sides measured, so the walk meets
// every name.)
struct Keys {
    std::vector<std::string> columns;
    std::vector<std::string> rows;
    explicit Keys(int size) {
        for (int k = 0; k < size; ++k) {
            columns.push_back(ColumnName((k * 17) % size));
            rows.push_back(RowName((k * 31) % size));
            for (char& c : columns.back()) {
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            }
        }
    }
};

void BM_GetByNames(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const wf::TextTable& table = BenchTable(size);
    const Keys keys(size);
    const auto side = static_cast<std::size_t>(size);
    std::size_t k = 0;
    for (auto _ : state) {
        const std::string& cell = table.Get(keys.columns[k % side], keys.rows[(k / side) % side]);
        benchmark::DoNotOptimize(cell.data());
        ++k;
    }
}
BENCHMARK(BM_GetByNames)->Apply(TableSides);

void BM_ReferenceMapByNames(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const auto side = static_cast<std::size_t>(size);
    std::unordered_map<std::string, std::string> map;
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            map.emplace(
                wf::platform::ToUpperAscii(ColumnName(i)) + '\0' + wf::platform::ToUpperAscii(RowName(j)),
                std::to_string(i * 1000 + j));
        }
    }
    const Keys keys(size);
    std::size_t k = 0;
    for (auto _ : state) {
        const std::string key = wf::platform::ToUpperAscii(keys.columns[k % side]) + '\0' +
                                wf::platform::ToUpperAscii(keys.rows[(k / side) % side]);
        const auto it = map.find(key);
        benchmark::DoNotOptimize(it);
        ++k;
    }
}
BENCHMARK(BM_ReferenceMapByNames)->Apply(TableSides);

void BM_GetCell(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const wf::TextTable& table = BenchTable(size);
    std::int32_t k = 0;
    for (auto _ : state) {
        const std::string& cell = table.GetCell({(k * 17) % size, (k * 31) % size});
        benchmark::DoNotOptimize(cell.data());
        k = (k + 1) % size;
    }
}
BENCHMARK(BM_GetCell)->Apply(TableSides);

void BM_GetInt(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const wf::TextTable& table = BenchTable(size);
    std::int32_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.GetInt({(k * 17) % size, (k * 31) % size}));
        k = (k + 1) % size;
    }
}
BENCHMARK(BM_GetInt)->Apply(TableSides);

void BM_ParseTextTable(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const std::string text = TableText(size, size);
    wf::TextResource resource = MakeResource(text);
    for (auto _ : state) {
        wf::TextTable table;
        wf::TextTableParseAccess::Parse(table, resource);
        benchmark::DoNotOptimize(table.GetRowCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseTextTable)->Arg(Size)->Arg(400);

void BM_ParseIdentifierList(benchmark::State& state) {
    std::string text = "IDS V1.0\r\n";
    for (int i = 0; i < state.range(0); ++i) {
        text += "0x";
        text += std::to_string(1000 + i);
        text += " Identifier_";
        text += std::to_string(i);
        text += "(O:Object*)\r\n";
    }
    wf::TextResource resource = MakeResource(text);
    for (auto _ : state) {
        wf::IdentifierList list;
        wf::IdentifierListParseAccess::Parse(list, resource, 1);
        benchmark::DoNotOptimize(list.GetEntryCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseIdentifierList)->Arg(500)->Arg(2000);

// Row names "R<n>" for n = 0, 1, 2, ...: all of them, or only those whose
// FNV-1a hash (the name index's) has the same low bits as the first one's, so
// that every name lands in one bucket of an index of `count` names.
std::vector<std::string> RowNames(std::size_t count, bool colliding) {
    std::size_t buckets = 2;
    while (buckets < count * 2) {
        buckets *= 2;
    }
    std::vector<std::string> names;
    std::uint32_t wanted = 0;
    for (std::uint64_t n = 0; names.size() < count; ++n) {
        std::string name = "R";
        name += std::to_string(n);
        std::uint32_t hash = 2166136261u;
        for (const char c : name) {
            hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
        }
        hash &= static_cast<std::uint32_t>(buckets - 1);
        if (names.empty()) {
            wanted = hash;
        }
        if (!colliding || hash == wanted) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

void ParseRowNames(benchmark::State& state, bool colliding) {
    const std::vector<std::string> names = RowNames(static_cast<std::size_t>(state.range(0)), colliding);
    std::string text = "2DA V1.0\n*\nVALUE\n";
    for (const std::string& name : names) {
        text += name + " 1\n";
    }
    wf::TextResource resource = MakeResource(text);
    for (auto _ : state) {
        wf::TextTable table;
        wf::TextTableParseAccess::Parse(table, resource);
        benchmark::DoNotOptimize(table.GetRowCount());
    }
}

void BM_ParseOrdinaryRowNames(benchmark::State& state) {
    ParseRowNames(state, false);
}
BENCHMARK(BM_ParseOrdinaryRowNames)->Arg(1024)->Arg(4096);

void BM_ParseCollidingRowNames(benchmark::State& state) {
    ParseRowNames(state, true);
}
BENCHMARK(BM_ParseCollidingRowNames)->Arg(1024)->Arg(4096);

}  // namespace
