/*
 * Reads and writes a setup bundle: stored files laid end to end from offset 0, followed by a table
 * of fixed-size records and a trailer that holds the record count and a marker. The total length
 * goes into a BundleLength field at a fixed offset inside the first stored file. FindBundleEnd
 * locates the end from that field, ReadBundleTable steps back to the trailer and table and checks
 * every record, and ExtractBundleFrom then reads the chunks from offset 0 in record order.
 * WriteBundle appends the data, then the table and trailer, and patches BundleLength last.
 */
#include "package/bundle.h"

#include <cstring>
#include <memory>
#include <new>

#include "base/engine_log.h"
#include "base/format.h"
#include "base/text.h"
#include "config/ini_reader.h"
#include "config/utf16.h"
#include "package/bundle_format.h"
#include "package/byte_order.h"
#include "package/file_support.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace package {
namespace {

using platform::kErrorSuccess;

// A field cut short by the end of the file is an error of its own.
uint32_t ReadExactly(platform::File* file, uint8_t* buffer, size_t size) {
  size_t done = 0;
  uint32_t error = platform::ReadUpTo(file, buffer, size, &done);
  if (error != kErrorSuccess) return error;
  // A short read that reports no error is turned into kErrorHandleEof, so callers see it as a
  // failure.
  return done == size ? kErrorSuccess : platform::kErrorHandleEof;
}

// The end of the bundle in an open file: BundleLength, or the file's end.
bool FindBundleEnd(platform::File* file, uint64_t file_size, uint64_t* end) {
  uint8_t field[8];
  // The file must reach past the 8-byte field before the field is read.
  if (file_size < kBundleLengthOffset + sizeof(field) ||
      file->SeekTo(kBundleLengthOffset) != kErrorSuccess ||
      ReadExactly(file, field, sizeof(field)) != kErrorSuccess) {
    return false;
  }
  *end = GetU64(field);
  if (*end == 0) *end = file_size;
  // The end must leave room for the trailer, so end - kBundleTrailerSize in the callers cannot
  // underflow; bytes past the end are never read.
  return *end <= file_size && *end >= kBundleTrailerSize;
}

// Always returns false, so callers can return its result directly after logging.
bool Refuse(const std::wstring& path, const std::string& why) {
  base::EngineLogAW(L"error, setup bundle refused, file=" + path + L" reason=" +
                    base::Utf8ToWide(why));
  return false;
}

void CopyBesides(const std::wstring& from, const std::wstring& to) {
  if (uint32_t error = platform::CopyFileTo(from, to, false)) {
    base::EngineLogAW(L"warning, copy of an unpacked file failed, file=" + to, error);
  }
}

bool Contains(const std::wstring& text, const wchar_t* part) {
  return text.find(part) != std::wstring::npos;
}

}  // namespace

void MessageBoxReport(const std::wstring& text, const std::wstring& caption) {
  (void)platform::ShowMessageBox(text, caption, platform::kMbOk);
}

bool IsBundle(const std::wstring& path) {
  platform::File file;
  if (file.Open(path, platform::kGenericRead, platform::kShareRead, platform::kOpenExisting) !=
      kErrorSuccess) {
    return false;
  }
  uint64_t size = 0;
  uint64_t end = 0;
  uint8_t marker[kBundleMarkerSize];
  // Only the marker is checked here, so a file with a good marker but a bad table still passes;
  // ReadBundleTable does the full check.
  return file.Size(&size) && FindBundleEnd(&file, size, &end) &&
         file.SeekTo(end - kBundleMarkerSize) == kErrorSuccess &&
         ReadExactly(&file, marker, sizeof(marker)) == kErrorSuccess &&
         std::memcmp(marker, kBundleMarker, sizeof(marker)) == 0;
}

bool ReadBundleTable(platform::File* bundle, const std::wstring& bundle_path,
                     std::vector<BundleRecord>* records) {
  records->clear();
  uint64_t file_size = 0;
  uint64_t end = 0;
  if (!bundle->Size(&file_size) || !FindBundleEnd(bundle, file_size, &end)) {
    return Refuse(bundle_path, "BundleLength outside the file");
  }
  uint8_t trailer[kBundleTrailerSize];
  // Seek and read failures return false without a refusal log, unlike format errors.
  if (bundle->SeekTo(end - kBundleTrailerSize) != kErrorSuccess ||
      ReadExactly(bundle, trailer, sizeof(trailer)) != kErrorSuccess) {
    return false;
  }
  // The trailer holds the 4-byte record count, followed by the marker.
  if (std::memcmp(trailer + 4, kBundleMarker, kBundleMarkerSize) != 0) {
    return Refuse(bundle_path, "no bundle marker");
  }
  const uint32_t count = GetU32(trailer);
  uint64_t table = 0;
  if (!BundleTableOffset(end, count, &table)) {
    return Refuse(bundle_path, "record count does not fit the file");
  }
  // The count is bounded by the file's size, so the table fits in memory.
  std::vector<uint8_t> raw(static_cast<size_t>(count) * kBundleRecordSize);
  if (bundle->SeekTo(table) != kErrorSuccess ||
      ReadExactly(bundle, raw.data(), raw.size()) != kErrorSuccess) {
    return false;
  }
  records->resize(count);
  uint64_t data_bytes = 0;
  for (uint32_t i = 0; i < count; ++i) {
    std::string why;
    // Any bad record empties the list, so a caller never sees part of a table.
    if (!ReadBundleRecord(raw.data() + static_cast<size_t>(i) * kBundleRecordSize,
                          &(*records)[i], &why)) {
      records->clear();
      return Refuse(bundle_path, why);
    }
    data_bytes += (*records)[i].StoredBytes();
    // Summed as 64-bit, the stored bytes must fit before the table: with the table at 5000,
    // records storing 3000 and 2500 are refused at the second.
    if (data_bytes > table) {
      records->clear();
      return Refuse(bundle_path, "stored data runs into the table");
    }
  }
  return true;
}

bool ReadBundleRecords(const std::wstring& bundle_path, std::vector<BundleRecord>* records) {
  records->clear();
  platform::File bundle;
  if (bundle.Open(bundle_path, platform::kGenericRead, platform::kShareRead,
                  platform::kOpenExisting) != kErrorSuccess) {
    return false;
  }
  return ReadBundleTable(&bundle, bundle_path, records);
}

bool ExtractBundleFrom(const std::wstring& bundle_path, const std::wstring& folder,
                       const BundleProgress& progress) {
  // One chunk-sized buffer is reused for every read, and nothrow turns an allocation failure into
  // a false result.
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kBundleChunkSize]);
  if (!buffer) return false;
  platform::File bundle;
  if (bundle.Open(bundle_path, platform::kGenericRead, platform::kShareRead,
                  platform::kOpenExisting) != kErrorSuccess) {
    return false;
  }
  std::vector<BundleRecord> records;
  if (!ReadBundleTable(&bundle, bundle_path, &records)) return false;
  const uint32_t count = static_cast<uint32_t>(records.size());
  // Stored data starts at offset 0 and the records follow file order, so reading chunks one after
  // another walks the data without further seeks.
  if (bundle.SeekTo(0) != kErrorSuccess) return false;
  const int total = static_cast<int>(count);
  for (uint32_t i = 0; i < count; ++i) {
    const BundleRecord& record = records[i];
    // Folder and name are joined with no separator added here.
    const std::wstring target = folder + record.file_name;
    platform::File output;
    // When the target cannot be opened, its chunks are still read so that the position reaches the
    // next file, but nothing is written.
    const bool writing = output.Open(target, platform::kGenericWrite, 0,
                                     platform::kCreateAlways) == kErrorSuccess;
    for (uint32_t c = 0; c < record.chunk_count; ++c) {
      const uint32_t stored = record.chunks[c].stored;
      // A short read stops the whole unpack; files already written stay in place.
      if (ReadExactly(&bundle, buffer.get(), stored) != kErrorSuccess) return false;
      // A cut file (a full disk) must not pass for an unpacked one.
      if (writing && output.Write(buffer.get(), stored) != kErrorSuccess) return false;
    }
    output.Close();
    // The style and language copies are conveniences: the unpacked file
    // itself is in place, so a failed copy is logged and the unpack goes on.
    if (Contains(record.file_name, L".jvs")) {
      CopyBesides(target, folder + L"style\\" + record.file_name);
    }
    if (Contains(record.file_name, L".lng")) {
      CopyBesides(target, folder + L"lang\\" + record.file_name);
    }
    // Progress is reported as the 1-based count of files done, the total, and 0.
    if (progress) progress(static_cast<int>(i) + 1, total, 0);
  }
  return true;
}

bool ExtractBundle(const std::wstring& folder, const BundleProgress& progress) {
  return ExtractBundleFrom(platform::GetModulePath(), folder, progress);
}

uint32_t DeclaredSize(const std::wstring& source) {
  platform::File file;
  uint64_t size = 0;
  if (file.Open(source, platform::kGenericRead, platform::kShareRead, platform::kOpenExisting) !=
          kErrorSuccess ||
      !file.Size(&size)) {
    // A source that cannot be opened or sized is given 0.
    return 0;
  }
  return static_cast<uint32_t>(size);
}

bool WriteBundle(const std::wstring& output, const std::vector<BundleItem>& items,
                 const BundleReport& report) {
  for (size_t i = 0; i < items.size(); ++i) {
    const BundleItem& item = items[i];
    if (!base::IsPlainFileName(item.file_name) ||
        config::Utf16Length(item.file_name) * 2 + 2 > kBundleNameBytes) {
      base::EngineLogAW(L"error, bundle file name refused: " + item.file_name);
      return false;
    }
    if (item.declared_size > kBundleMaxFileSize) {
      base::EngineLogAW(L"error, bundle file larger than 100 MiB: " + item.source);
      return false;
    }
    // The first file must be long enough to hold the BundleLength field, which is patched in at
    // the end.
    if (i == 0 && item.declared_size < kBundleMinFirstFile) {
      base::EngineLogAW(L"error, first bundle file too short for BundleLength: " + item.source);
      return false;
    }
  }
  // Every item is checked before the output is created, so a rejected list leaves no file behind.
  platform::File out;
  const uint32_t open_error = out.Open(output, platform::kGenericRead | platform::kGenericWrite,
                                       0, platform::kCreateAlways);
  if (open_error != kErrorSuccess) {
    base::EngineLogAW(base::FormatW(L"error, cannot create the setup bundle, error=%u file=",
                                    open_error) +
                      output);
    return false;
  }
  // A cut bundle would pass for a whole one until someone runs it: any
  // failed seek or write removes the output and fails the build.
  auto cut = [&](uint32_t error) {
    out.Close();
    base::EngineLogAW(base::FormatW(L"error, setup bundle not written, error=%u file=", error) +
                      output);
    const uint32_t removed = platform::RemoveFile(output);
    if (removed != kErrorSuccess) {
      base::EngineLogAW(base::FormatW(L"error, cut setup bundle not removed, error=%u file=",
                                      removed) +
                        output);
    }
    return false;
  };
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kBundleChunkSize]);
  // A memory failure also goes through cut, which removes the output that was just created.
  if (!buffer) return cut(platform::kErrorNotEnoughMemory);
  std::vector<BundleRecord> records(items.size());
  // mark starts at 1 and advances by every stored byte, so after a 700-byte first file the second
  // record's start_mark is 701.
  uint32_t mark = 1;
  for (size_t i = 0; i < items.size(); ++i) {
    const BundleItem& item = items[i];
    BundleRecord& record = records[i];
    record.start_mark = mark;
    record.file_size = item.declared_size;
    record.file_name = item.file_name;
    platform::File source;
    if (source.Open(item.source, platform::kGenericRead, platform::kShareRead,
                    platform::kOpenExisting) != kErrorSuccess) {
      // An unreadable source is reported and skipped, but its record stays, with its declared size
      // and no chunks.
      if (report) report(item.source, L"Read File Error");
      continue;
    }
    uint64_t read_so_far = 0;
    // Stops at the declared size or at kBundleMaxChunks, whichever comes first, so a source that
    // grew after it was sized is cut at its declared size.
    while (read_so_far < item.declared_size && record.chunk_count < kBundleMaxChunks) {
      const uint32_t requested = static_cast<uint32_t>(
          std::min<uint64_t>(item.declared_size - read_so_far, kBundleChunkSize));
      size_t done = 0;
      // A read error or an empty read ends this file quietly; what was stored so far stands.
      if (platform::ReadUpTo(&source, buffer.get(), requested, &done) != kErrorSuccess || done == 0) break;
      if (uint32_t error = out.SeekToEnd()) return cut(error);
      if (uint32_t error = out.Write(buffer.get(), done)) return cut(error);
      record.chunks[record.chunk_count].stored = static_cast<uint32_t>(done);
      record.chunks[record.chunk_count].requested = requested;
      ++record.chunk_count;
      record.stored_size += static_cast<uint32_t>(done);
      mark += static_cast<uint32_t>(done);
      read_so_far += done;
      // A read shorter than requested means the source ended early, so the loop stops after
      // recording the shorter chunk.
      if (done < requested) break;
    }
  }
  // The records and trailer are built in one buffer and appended in one write, after all the data.
  std::vector<uint8_t> tail(records.size() * kBundleRecordSize + kBundleTrailerSize);
  for (size_t i = 0; i < records.size(); ++i) {
    if (!WriteBundleRecord(records[i], tail.data() + i * kBundleRecordSize)) {
      return cut(platform::kErrorInvalidParameter);
    }
  }
  uint8_t* trailer = tail.data() + records.size() * kBundleRecordSize;
  PutU32(trailer, static_cast<uint32_t>(records.size()));
  std::memcpy(trailer + 4, kBundleMarker, kBundleMarkerSize);
  if (uint32_t error = out.SeekToEnd()) return cut(error);
  if (uint32_t error = out.Write(tail.data(), tail.size())) return cut(error);
  uint64_t length = 0;
  // The size after the trailer is the whole bundle counted from offset 0, and that becomes
  // BundleLength.
  if (!out.Size(&length)) return cut(platform::kErrorInvalidHandle);
  uint8_t field[8];
  PutU64(field, length);
  // Written last, because the length is known only once everything else has been written.
  if (uint32_t error = out.SeekTo(kBundleLengthOffset)) return cut(error);
  if (uint32_t error = out.Write(field, sizeof(field))) return cut(error);
  return true;
}

bool ReadBundleList(const std::wstring& list_file, std::vector<BundleItem>* items) {
  items->clear();
  std::string bytes;
  if (!ReadWholeFile(list_file, &bytes)) return false;
  config::CIniReader list;
  // A leading FF FE mark means UTF-16 LE, which is parsed as it is; any other content is read as
  // UTF-8 and converted to UTF-16 LE first, so Parse always receives UTF-16.
  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
      static_cast<uint8_t>(bytes[1]) == 0xFE) {
    list.Parse(bytes);
  } else {
    std::string utf16;
    config::AppendUtf16Le(base::Utf8ToWide(bytes), &utf16);
    list.Parse(utf16);
  }
  std::wstring program_folder = platform::GetModulePath();
  // Keeps the running program's folder with its trailing separator. With no separator, npos + 1
  // wraps to 0 and the text is cleared.
  program_folder.erase(program_folder.find_last_of(L"\\/") + 1);
  const int count = list.GetIntValue(L"SetupFile", L"FileNum", 0);
  for (int i = 1; i <= count; ++i) {
    const std::wstring key = base::FormatW(L"file%d", i);
    BundleItem item;
    item.file_name = list.GetValue(L"ZrFileLocalName", key);
    std::wstring folder = list.GetValue(L"ZrFileLocalPath", key);
    if (folder.empty()) folder = program_folder;
    AppendBackslash(&folder);
    item.source = folder + item.file_name;
    // The size is taken now, and WriteBundle later reads at most this many bytes from the source.
    item.declared_size = DeclaredSize(item.source);
    items->push_back(std::move(item));
  }
  return true;
}

bool BuildBundleFromList(const std::wstring& list_file, const BundleReport& report) {
  std::wstring output = list_file;
  size_t slash = output.find_last_of(L"\\/");
  // For C:\build\list.ini the output is C:\build\ZrInstall.exe; with no separator, only the bare
  // output name is left.
  output.erase(slash == std::wstring::npos ? 0 : slash + 1);
  output += L"ZrInstall.exe";
  std::vector<BundleItem> items;
  if (!ReadBundleList(list_file, &items)) {
    // The report gets a failure message and an empty caption.
    if (report) report(base::FormatW(L"读取%ls失败！", list_file.c_str()), L"");
    return false;
  }
  return WriteBundle(output, items, report);
}

}  // namespace package
