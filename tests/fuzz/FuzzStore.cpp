// A save file of any bytes: the recovery reader takes what it can and never crashes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/store/SqliteStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("zv_fuzz_store_" + std::to_string(::getpid()) + ".db")).string();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  std::string note;
  zv::SqliteStore::Recover(path, &note);
  std::remove(path.c_str());
  return 0;
}
