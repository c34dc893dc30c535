// Entry lookups in a package container of 1,000 and 20,000 entries: a lookup
// must not grow with the entry count. package_bench.sh compares the two
// sizes measured in the same run, with the file comparisons against gzip
// and cp.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "base/format.h"
#include "package/deed_box.h"
#include "platform/posix/sim_machine.h"

namespace {

// A container of `count` entries named "COM-Compose___File<i>.dll".
class Fixture {
 public:
  explicit Fixture(int count) {
    machine_.PutFile(L"C:\\src\\f", "x");
    package::DeedBoxPtr writer(package::CreateDeedBox());
    (void)writer->Create(L"P", L"C:\\p.dat", L"Compose", 0);
    for (int i = 0; i < count; ++i) {
      (void)writer->AddFile(base::FormatW(L"COM-Compose___File%d.dll", i).c_str(), L"C:\\src\\f");
    }
    writer.reset();
    box_.reset(package::CreateDeedBox());
    (void)box_->Open(L"C:\\p.dat");
  }
  package::CDeedBox* box() { return static_cast<package::CDeedBox*>(box_.get()); }

 private:
  platform::sim::Machine machine_;
  package::DeedBoxPtr box_;
};

void BM_FindEntry(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Fixture fixture(count);
  // Names spread over the whole table, looked up in another case.
  std::wstring names[16];
  for (int i = 0; i < 16; ++i) {
    names[i] = base::FormatW(L"com-compose___FILE%d.DLL", (count / 16) * i + count / 32);
  }
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fixture.box()->FindEntry(names[i++ & 15]));
  }
}
BENCHMARK(BM_FindEntry)->Arg(1000)->Arg(20000);

}  // namespace

BENCHMARK_MAIN();
