// Planning an update of one compose of 1,000 and of 10,000 file entries: the
// installed and the new description loaded (LoadZRFile), the files compared
// (validity read from the registry as the engine does) and the file list
// built. engine_bench.sh compares the two sizes measured in the same run;
// linear planning gives 10.
#include <benchmark/benchmark.h>

#include <string>

#include "base/format.h"
#include "config/descriptions.h"
#include "config/utf16.h"
#include "engine/compose_plan.h"
#include "engine/file_map.h"
#include "engine/paths.h"
#include "platform/posix/sim_machine.h"
#include "platform/registry.h"

namespace {

constexpr wchar_t kInstalledIni[] = L"C:\\Morvanta\\Install\\Compose\\Kernel.ini";
constexpr wchar_t kNewIni[] = L"C:\\Morvanta\\Temp\\Kernel.ini";

// A compose description of `count` files in sections of 500 lines. With
// `update`, every tenth file has another checksum, the first twentieth is
// gone and as many new files follow.
std::string Description(int count, bool update) {
  std::wstring text = L"[Version]\r\nPath=Kernel\r\nCurVersion=1\r\n[HaveSection]\r\nKernel=";
  const int sections = (count + 499) / 500;
  for (int s = 0; s < sections; ++s) text += base::FormatW(L"%lsFiles%d", s ? L"," : L"", s);
  text += L"\r\n";
  const int first = update ? count / 20 : 0;
  for (int i = first; i < count + first; ++i) {
    if ((i - first) % 500 == 0) text += base::FormatW(L"[Files%d]\r\n", (i - first) / 500);
    const unsigned crc = update && i % 10 == 0 ? 0xBAD00000u + i : 0x10000000u + i;
    text += base::FormatW(L"File%d.dll=,,1,0,0,%d,1,1,0,0,,,%08X,Build_0001,%d,0\r\n", i, i, crc,
                          1000 + i);
  }
  std::string bytes = "\xFF\xFE";
  config::AppendUtf16Le(text, &bytes);
  return bytes;
}

class Fixture {
 public:
  explicit Fixture(int count) {
    platform::RegKey key;
    (void)key.Create(platform::kHkeyLocalMachine, L"Software\\Morvanta", platform::kKeyAllAccess);
    (void)key.SetString(L"InstallPath", L"C:\\Morvanta\\");
    engine::ResetInstallRootForTesting();
    machine_.PutFile(kInstalledIni, Description(count, false));
    machine_.PutFile(kNewIni, Description(count, true));
    // Some files recorded, one of them invalid.
    (void)key.Create(platform::kHkeyLocalMachine, L"Software\\Morvanta\\FileValid",
                     platform::kKeyAllAccess);
    for (int i = 0; i < 50; ++i) (void)key.SetDword(base::FormatW(L"Kernel-File%d.dll", i), i != 7);
  }

 private:
  platform::sim::Machine machine_;
};

size_t PlanUpdate() {
  engine::PlannedCompose compose;
  compose.record = std::make_unique<config::ComposeRecord>();
  config::ComposeRecord& installed = *compose.record;
  installed.name = L"Kernel";
  installed.type = 1;
  installed.path = kInstalledIni;
  if (config::LoadZRFile(&installed) != 0) return 0;
  compose.files = engine::FileRecordsOf(installed.files);
  config::ComposeRecord fresh;
  fresh.name = L"Kernel";
  fresh.type = 1;
  fresh.path = kNewIni;
  if (config::LoadZRFile(&fresh) != 0) return 0;
  engine::CompareComposeFiles(
      fresh.files,
      [](const engine::FileRecord& file) {
        return engine::IsInstallFileValid(file.name, file.compose);
      },
      &compose);
  engine::FileList list;
  list.AppendChanges(compose);
  return list.records().size();
}

void BM_PlanUpdate(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Fixture fixture(count);
  size_t listed = 0;
  for (auto _ : state) {
    listed = PlanUpdate();
    benchmark::DoNotOptimize(listed);
  }
  state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_PlanUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
