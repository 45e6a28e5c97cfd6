// What every keystroke costs: folding and the two searches, against the floor
// of folding the same bytes once with nothing else.
#include <benchmark/benchmark.h>

#include "bench/bench_fakes.h"
#include "bench/catalogue_generator.h"
#include "search/catalogue_search.h"
#include "tests/support/reference.h"
#include "text/initials.h"

namespace quenstrel::bench {
namespace {

// Throughput is counted as the size of the whole generated text at this factor per iteration,
// whichever input a benchmark walks, so all four report against the same bytes; for example, 200
// iterations over a 5,000-byte text report 1,000,000 bytes.
void SetBytes(benchmark::State& state, int factor) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(BenchCatalogueText(factor).size()));
}

// One pass over every record, each pair through the table, into one buffer.
void BM_Floor(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0));
  const auto& records = BenchCatalogue(factor);
  const unsigned char* table = reinterpret_cast<const unsigned char*>(InitialsTable().data());
  // One 64 KiB buffer is reused for every record. Each step writes no more bytes than it reads, so
  // a record of up to 65,536 bytes fits.
  std::string buffer(1 << 16, '\0');
  for (auto _ : state) {
    std::size_t total = 0;
    for (const std::string& record : records) {
      char* out = buffer.data();
      const std::size_t n = record.size();
      for (std::size_t i = 0; i < n; ++i) {
        const unsigned char lead = static_cast<unsigned char>(record[i]);
        // A byte below 0x80 is copied unchanged. So is a byte of 0x80 or above that is the
        // record's last byte, because it has no partner.
        if (lead < 0x80 || i + 1 == n) {
          *out++ = record[i];
          continue;
        }
        const unsigned char trail = static_cast<unsigned char>(record[++i]);
        // The pair selects one table cell at lead * 1000 + trail. For example, lead 0xB0 (176) and
        // trail 0xA1 (161) read cell 176,161.
        const char cell = static_cast<char>(table[lead * 1000u + trail]);
        // A space cell keeps both bytes of the pair; any other cell replaces the pair with that
        // single byte.
        if (cell == ' ') {
          *out++ = static_cast<char>(lead);
          *out++ = static_cast<char>(trail);
        } else {
          *out++ = cell;
        }
      }
      // Summing the output lengths gives the loop a result that DoNotOptimize can hold, and
      // ClobberMemory makes the buffer writes count as done.
      total += static_cast<std::size_t>(out - buffer.data());
    }
    benchmark::DoNotOptimize(total);
    benchmark::ClobberMemory();
  }
  SetBytes(state, factor);
}

void BM_FoldInitials(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0));
  const std::string& text = BenchCatalogueText(factor);
  // The whole text is folded in one call, and the result is kept so the call is not dropped. This
  // is the cost set against the hand-written floor above.
  for (auto _ : state) benchmark::DoNotOptimize(FoldInitials(text));
  SetBytes(state, factor);
}

void Search(benchmark::State& state, const char* query, int field) {
  const int factor = static_cast<int>(state.range(0));
  const auto& records = BenchCatalogue(factor);
  reference::NoEvents pump;
  // The records and the pump that never has events stay fixed, so every iteration repeats the
  // whole search over every record.
  for (auto _ : state) benchmark::DoNotOptimize(SearchCatalogue(records, query, field, pump));
  SetBytes(state, factor);
}

void BM_SearchMnemonic(benchmark::State& state) { Search(state, "MOVS", kMnemonicField); }
void BM_SearchDescription(benchmark::State& state) { Search(state, "jcq", kDescriptionField); }

// Every benchmark in this file runs at the same four generator factors, reported in microseconds.
#define QUENSTREL_SIZES ->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Floor) QUENSTREL_SIZES;
BENCHMARK(BM_FoldInitials) QUENSTREL_SIZES;
BENCHMARK(BM_SearchMnemonic) QUENSTREL_SIZES;
BENCHMARK(BM_SearchDescription) QUENSTREL_SIZES;

}  // namespace
}  // namespace quenstrel::bench
