// Book bytes into the book loader: whatever the file holds, the load gives
// back the starting position, the search stack and the table generation.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "book/book.h"
#include "book/positionsetup.h"
#include "position_check.h"
#include "search/hashtable.h"

using namespace fuzzcheck;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnsureTables();
  static const std::string path = "/tmp/velkor-fuzz-book-" + std::to_string(getpid());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  static bool setUp = false;
  if (!setUp) Require(SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", false), "start");
  setUp = true;
  const PositionImage before = TakeImage();
  const std::uint16_t generation = HashGeneration;
  LoadBook(path.c_str());
  RequireUnchanged(before, "LoadBook");
  Require(HashGeneration == generation, "table generation");
  return 0;
}
