// The POSIX platform's errors: errno sorted into the kinds the program tells apart, and the
// system's words for each kind.
#include <cerrno>
#include <cstring>

#include "platform/posix_platform.h"

namespace radeziz {

// Takes the number as an argument instead of reading errno, so a caller can save errno before
// another call changes it. Related numbers fold into one kind, and the exact number cannot be got
// back from the result.
IoError ErrorFromErrno(int error_number) {
  switch (error_number) {
    case ENOENT:
      return IoError::kNoEntry;
    case ENOTDIR:
      return IoError::kNoDirectory;
    case EMFILE:
    case ENFILE:
      return IoError::kTooManyFiles;
    case EACCES:
    case EPERM:
      return IoError::kAccessDenied;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Where both names have the same value, as on Linux, a second case label with it would not
    // compile.
    case EWOULDBLOCK:
#endif
      return IoError::kWouldBlock;
    case ETXTBSY:
      return IoError::kLockConflict;
    case ENAMETOOLONG:
      return IoError::kNameTooLong;
    case ELOOP:
      return IoError::kLinkLoop;
    case ENOMEM:
      return IoError::kNoMemory;
    case EPIPE:
      return IoError::kBrokenPipe;
    case EINVAL:
      return IoError::kInvalid;
    case EXDEV:
      return IoError::kCrossDevice;
    case EBADF:
      return IoError::kBadHandle;
    case EOVERFLOW:
      return IoError::kOverflow;
    case EROFS:
      return IoError::kReadOnlyFileSystem;
    case ENOSPC:
    // A used-up quota and a file past its size limit count as a full disk: there is no room for
    // the bytes.
    case EDQUOT:
    case EFBIG:
      return IoError::kNoSpace;
    case EIO:
      return IoError::kIo;
    case ENXIO:
    case ENODEV:
      return IoError::kNoDevice;
#ifdef ENOMEDIUM
    case ENOMEDIUM:
      return IoError::kNoMedium;
#endif
#ifdef EMEDIUMTYPE
    case EMEDIUMTYPE:
      return IoError::kMediumType;
#endif
    case EEXIST:
      return IoError::kExists;
    case EISDIR:
      return IoError::kIsDirectory;
    case ESPIPE:
      return IoError::kNotSeekable;
    default:
      // Zero ends here too, so call this only after a failure: 0 gives kOther, not kNone.
      return IoError::kOther;
  }
}

// A kind either returns fixed words at once or picks an errno value for strerror at the end. The
// switch has no default: a kind without a case would keep 0 and get the system's text for "no
// error".
std::string SystemErrorText(IoError error) {
  // One errno value stands for each kind; its text is the system's own.
  int error_number = 0;
  switch (error) {
    case IoError::kNone:
      return "";
    case IoError::kNoEntry:
    case IoError::kNoDirectory:
      // ENOTDIR became kNoDirectory on the way in, so it is reported here with the text of ENOENT.
      error_number = ENOENT;
      break;
    case IoError::kTooManyFiles:
      error_number = EMFILE;
      break;
    case IoError::kAccessDenied:
      error_number = EACCES;
      break;
    case IoError::kLockConflict:
      error_number = ETXTBSY;
      break;
    case IoError::kReadOnlyFileSystem:
      error_number = EROFS;
      break;
    case IoError::kNoSpace:
      error_number = ENOSPC;
      break;
    case IoError::kIo:
      error_number = EIO;
      break;
    case IoError::kNoDevice:
      error_number = ENXIO;
      break;
    case IoError::kNoMedium:
#ifdef ENOMEDIUM
      error_number = ENOMEDIUM;
      break;
#else
      // Without the errno value strerror has nothing to look up, so the words are written out.
      return "No medium found";
#endif
    case IoError::kMediumType:
#ifdef EMEDIUMTYPE
      error_number = EMEDIUMTYPE;
      break;
#else
      return "Wrong medium type";
#endif
    case IoError::kExists:
      error_number = EEXIST;
      break;
    case IoError::kIsDirectory:
      error_number = EISDIR;
      break;
    case IoError::kIsFifo:
    case IoError::kIsDevice:
      // No call failed: the program refused the file, and says so in its own words.
      return "";
    case IoError::kNameTooLong:
      error_number = ENAMETOOLONG;
      break;
    case IoError::kLinkLoop:
      error_number = ELOOP;
      break;
    case IoError::kNoMemory:
      error_number = ENOMEM;
      break;
    case IoError::kBrokenPipe:
      error_number = EPIPE;
      break;
    case IoError::kInvalid:
      error_number = EINVAL;
      break;
    case IoError::kCrossDevice:
      error_number = EXDEV;
      break;
    case IoError::kBadHandle:
      error_number = EBADF;
      break;
    case IoError::kWouldBlock:
      error_number = EAGAIN;
      break;
    case IoError::kOverflow:
      error_number = EOVERFLOW;
      break;
    case IoError::kNotSeekable:
      // The system's words ("Illegal seek") speak of a call the program never makes.
      return "it cannot be read or written at a position (it is not a regular file)";
    case IoError::kOther:
      // The number behind kOther was dropped by ErrorFromErrno, so no system text can be found for
      // it.
      return "Unexpected system error";
  }
  // strerror may reuse its buffer on a later call; the returned string holds a copy.
  return std::strerror(error_number);
}

}  // namespace radeziz
