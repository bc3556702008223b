/*
 * Copies standard input block by block from the file table into memory, up to the highest position
 * the table can address.
 */
#include "files/standard_input.h"

#include <array>

#include "base/failure.h"

namespace radeziz {

StandardInput ReadStandardInput(FileTable& files, int number) {
  StandardInput input;
  // Read in order, as the script is.
  files.OpenTextFile(kStandardInputPath, number);
  input.identity = files.Identity(number);
  std::array<std::uint8_t, 64 * 1024> block;
  for (;;) {
    const std::size_t count = files.ReadTextBlock(number, block);
    if (count == 0) break;
    // Tested before the block is added, so bytes never grows past kHighestPosition; exactly that
    // many bytes still pass.
    if (input.bytes.size() + count > static_cast<std::size_t>(kHighestPosition)) {
      // Closed here because Fail leaves the function without reaching the CloseFile at the end.
      files.CloseFile(number);
      Fail(FailureNumber::kBadRecordNumber,
           FailureDetail::Explaining("standard input holds more than " +
                                     std::to_string(kHighestPosition) + " bytes"));
    }
    input.bytes.insert(input.bytes.end(), block.begin(),
                       block.begin() + static_cast<std::ptrdiff_t>(count));
  }
  files.CloseFile(number);
  return input;
}

}  // namespace radeziz
