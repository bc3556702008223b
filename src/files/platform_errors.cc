/*
 * Translates the platform layer's error values into the program's own failure numbers, and raises
 * the translated failure for callers that go on only where there was no error.
 */
#include "files/platform_errors.h"

namespace radeziz {

FailureNumber FailureFor(IoError error) {
  switch (error) {
    case IoError::kNoEntry:
      return FailureNumber::kFileNotFound;
    case IoError::kNoDirectory:
      return FailureNumber::kPathNotFound;
    case IoError::kTooManyFiles:
      return FailureNumber::kTooManyFiles;
    case IoError::kLockConflict:
    case IoError::kWouldBlock:
    case IoError::kReadOnlyFileSystem:
      return FailureNumber::kPermissionDenied;
    case IoError::kNoSpace:
      return FailureNumber::kDiskFull;
    case IoError::kIo:
      return FailureNumber::kDeviceIoError;
    case IoError::kNoDevice:
      return FailureNumber::kDeviceUnavailable;
    case IoError::kNoMedium:
      return FailureNumber::kDiskNotReady;
    case IoError::kMediumType:
      return FailureNumber::kDiskMediaError;
    // These have no number of their own and leave the switch for the general failure below. They
    // are spelt out, with no default, so that a compiler that checks switches can point at a newly
    // added IoError.
    case IoError::kNone:
    case IoError::kAccessDenied:
    case IoError::kExists:
    case IoError::kIsDirectory:
    case IoError::kNotSeekable:
    case IoError::kNameTooLong:
    case IoError::kLinkLoop:
    case IoError::kNoMemory:
    case IoError::kBrokenPipe:
    case IoError::kInvalid:
    case IoError::kCrossDevice:
    case IoError::kBadHandle:
    case IoError::kOverflow:
    case IoError::kOther:
      break;
    case IoError::kIsFifo:
    case IoError::kIsDevice:
      return FailureNumber::kBadFileMode;
  }
  return FailureNumber::kPathFileAccessError;
}

// kNone is tested first because FailureFor would turn it into kPathFileAccessError, a failure for
// a call that succeeded.
void FailOnError(IoError error, CallSite where) {
  if (error != IoError::kNone) Fail(FailureFor(error), where);
}

}  // namespace radeziz
