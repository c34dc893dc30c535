// Loading descriptions: the INI parse of a large description and the
// compose loader over 1,000 and 10,000 file lines. The loader must stay
// linear in the number of lines; config_bench.sh compares the two sizes
// measured in the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "base/format.h"
#include "config/descriptions.h"
#include "config/ini_reader.h"
#include "config/utf16.h"
#include "platform/posix/sim_machine.h"

namespace {

// Puts the UTF-16LE byte order mark ahead of the UTF-16LE text, so the loaders get the same bytes
// a description file on disk would hold.
std::string Utf16File(const std::wstring& text) {
  std::string bytes = "\xFF\xFE";
  config::AppendUtf16Le(text, &bytes);
  return bytes;
}

// A compose description with `lines` file lines in sections of 500, as the
// package build writes them, and a plug-in line for every hundredth file.
std::wstring ComposeText(int lines) {
  // Rounds up to whole sections of 500 lines: 1,000 lines give 2 sections, 10,000 give 20 and
  // 1,001 would give 3.
  const int sections = (lines + 499) / 500;
  std::wstring text =
      L"[Version]\r\nCurVersion=12\r\nPath=AntiVirus\r\nSize=73400320\r\nFileSize=0000000000\r\n\r\n"
      L"[Info]\r\nTitle0409=Antivirus\r\nDetail0409=Scanner and monitor||with updates\r\n\r\n"
      L"[HaveSection]\r\nAntiVirus=";
  // Every Files section is named in HaveSection, comma-separated with no leading comma, for
  // example "Files0,Files1" for 1,000 lines.
  for (int s = 0; s < sections; ++s) {
    if (s > 0) text += L",";
    text += L"Files" + std::to_wstring(s);
  }
  text += L"\r\n\r\n";
  for (int i = 0; i < lines; ++i) {
    if (i % 500 == 0) text += L"[Files" + std::to_wstring(i / 500) + L"]\r\n";
    // Each line differs in its name, its size and a field built from the index times a fixed
    // multiplier, printed as eight hex digits.
    text += base::FormatW(L"Module%05d.dll=bin,$SYSTEM32\\,1,1,0,%d,1,1,0,0,,,%08X,Build_0035,%d,0\r\n",
                          i, 1000 + i, static_cast<unsigned>(i) * 2654435761u, 4096 + i);
  }
  text += L"\r\n[OptionPlugin]\r\n";
  // One plug-in line for files 0, 100, 200 and so on: 10 lines for 1,000 files and 100 lines for
  // 10,000.
  for (int i = 0; i < lines; i += 100) {
    text += base::FormatW(L"Module%05d.dll=,{11bf0000-1000-4cfb-8fef-%012d}\r\n", i, i);
  }
  return text;
}

// A product description of about 100 KB: the compose list, the groups and
// one attribute section per compose with titles in five languages.
std::wstring ProductText(int composes) {
  std::wstring all;
  // The first name is formatted without a comma, so 80 composes give "Compose000,...,Compose079".
  for (int i = 0; i < composes; ++i) all += base::FormatW(i ? L",Compose%03d" : L"Compose%03d", i);
  std::wstring text = L"[Version]\r\nCurrentVer=8\r\nProductID=1\r\nIsCheckString=1\r\n\r\n"
                      L"[HaveCompose]\r\nall=" + all + L"\r\ndefault=" + all + L"\r\n\r\n";
  const wchar_t* suffixes[] = {L"0804", L"0409", L"0411", L"0404", L"000A"};
  for (int i = 0; i < composes; ++i) {
    // The parent is the compose at i / 10, so Compose000 to Compose009 all name Compose000,
    // including Compose000 itself.
    text += base::FormatW(L"[Compose%03d]\r\nType=1\r\nParent=Compose%03d\r\n", i, i / 10);
    text += L"Update=1\r\nDepends=Compose000\r\nSupportOS=0\r\n";
    for (const wchar_t* suffix : suffixes) {
      text += base::FormatW(L"Title%ls=Component %d of the suite\r\n", suffix, i);
      text += std::wstring(L"Detail") + suffix +
              L"=What this component does, in a sentence or two||and a second line.\r\n";
    }
    text += L"\r\n";
  }
  return text + L"[End]\r\nCheckString=MorvantaProductIniCheckStringEnd\r\n";
}

void BM_LoadZRFile(benchmark::State& state) {
  platform::sim::Machine machine;
  const std::wstring path = L"C:\\Morvanta\\Install\\Compose\\AntiVirus.ini";
  // The text is built and the simulated file is written once, outside the timed loop, so only the
  // loading is measured.
  const std::string bytes = Utf16File(ComposeText(static_cast<int>(state.range(0))));
  machine.PutFile(path, bytes);
  for (auto _ : state) {
    // Each iteration loads into a new record, so one iteration's files never carry over into the
    // next.
    config::ComposeRecord compose;
    compose.name = L"AntiVirus";
    compose.type = 1;
    compose.path = path;
    if (config::LoadZRFile(&compose) != 0) state.SkipWithError("LoadZRFile failed");
    benchmark::DoNotOptimize(compose.files.data());
  }
  // Items are file lines, so when loading is linear the per-item time of the 1,000-line and
  // 10,000-line runs stays the same.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadZRFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ParseProductDescription(benchmark::State& state) {
  const std::string bytes = Utf16File(ProductText(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    config::CIniReader document;
    document.Parse(bytes);
    benchmark::DoNotOptimize(document.GetSectionCount());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ParseProductDescription)->Arg(80)->Unit(benchmark::kMicrosecond);

void BM_LoadProduct(benchmark::State& state) {
  platform::sim::Machine machine;
  const std::wstring path = L"C:\\pkg\\zr2008_mul.ini";
  const std::string bytes = Utf16File(ProductText(static_cast<int>(state.range(0))));
  machine.PutFile(path, bytes);
  for (auto _ : state) {
    config::ProductRecord product;
    // A non-zero result marks the run as failed and does not stop the loop.
    if (config::LoadProduct(&product, path, L"", 0x400002) != 0) {
      state.SkipWithError("LoadProduct failed");
    }
    benchmark::DoNotOptimize(product.composes.data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadProduct)->Arg(80)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
