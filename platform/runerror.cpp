/*
 * Turns failures into numbered errors with Italian text. errno_to_runtime() picks the number for
 * an errno, runtime_message() and errno_text() give the words for each, and RuntimeError joins
 * them into what(). The constructor takes number and errno as given and does not check that they
 * agree.
 */
#include "platform/runerror.hpp"

#include <cerrno>

namespace platform {

namespace {
// The run-time's text and number, the file, and what the system said about it:
// "Percorso non trovato (76): C:RSE00001\ARCOG". The operation and errno stay
// in the members for whoever needs more.
std::string describe(int code, const std::string& path, int e) {
  // For code 53, path "A.DAT" and ENOENT this gives "File non trovato (53): A.DAT, non esiste". An
  // empty path or a zero errno drops its part together with its separator.
  std::string s = runtime_message(code) + " (" + std::to_string(code) + ")";
  if (!path.empty()) s += ": " + path;
  std::string why = errno_text(e);
  if (!why.empty()) s += ", " + why;
  return s;
}
}  // namespace

// The base class is initialised before the members, so describe() reads the path while it is still
// whole; the moves that empty the parameters come afterwards.
RuntimeError::RuntimeError(int code, std::string op, std::string path, int sys_errno)
    : std::runtime_error(describe(code, path, sys_errno)),
      code(code),
      op(std::move(op)),
      path(std::move(path)),
      sys_errno(sys_errno) {}

std::string runtime_message(int code) {
  switch (code) {
    case 5: return "Chiamata di funzione non valida";
    case 6: return "Overflow";
    case 9: return "Indice fuori dai limiti";
    case 52: return "Nome o numero di file errato";
    case 53: return "File non trovato";
    case 54: return "Modo di apertura del file errato";
    case 55: return "File gia' aperto";
    case 57: return "Errore di I/O della periferica";
    case 58: return "File gia' esistente";
    case 61: return "Disco pieno";
    case 62: return "Lettura oltre la fine del file";
    case 63: return "Numero di record errato";
    case 64: return "Nome di file errato";
    case 67: return "Troppi file aperti";
    case 68: return "Periferica non disponibile";
    case 70: return "Permesso negato";
    case 71: return "Disco non pronto";
    case 74: return "Rinomina su un'altra unita'";
    case 75: return "Errore di accesso al percorso o al file";
    case 76: return "Percorso non trovato";
    // An unlisted number still reaches the user, because describe() appends it: 99 reads "Errore
    // non previsto (99)".
    default: return "Errore non previsto";
  }
}

std::string errno_text(int e) {
  switch (e) {
    case 0: return "";
    case EACCES:
    case EPERM: return "permesso negato";
    case EROFS: return "file system di sola lettura";
    case ENOENT: return "non esiste";
    case ENOTDIR: return "una parte del percorso non e' una cartella";
    case EISDIR: return "e' una cartella";
    case ENOSPC: return "spazio esaurito";
    case EDQUOT: return "quota del disco esaurita";
    case EIO: return "errore di lettura o scrittura del disco";
    case EAGAIN:
    case EBUSY: return "in uso da un altro programma";
    case EMFILE:
    case ENFILE: return "troppi file aperti";
    case EEXIST: return "esiste gia'";
    case ENAMETOOLONG: return "nome troppo lungo";
    case ESTALE: return "sostituito durante l'apertura";
    case ENXIO:
    case ENODEV: return "periferica assente";
    default: return "errore di sistema " + std::to_string(e);
  }
}

// Several errnos share one number, so the mapping cannot be reversed: EACCES and EROFS both become
// 75, and only the errno kept in the exception tells them apart.
int errno_to_runtime(int e, bool missing_dir) {
  switch (e) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return rterr::kPathFileAccess;
    case ENOENT:
      // ENOENT is the same for a missing file and a missing folder, so the caller has to find out
      // which it was; by default it counts as the file.
      return missing_dir ? rterr::kPathNotFound : rterr::kFileNotFound;
    case ENOTDIR:
      return rterr::kPathNotFound;
    case ENOSPC:
    case EDQUOT:
      return rterr::kDiskFull;
    case EIO:
      return rterr::kDeviceIO;
    case ENXIO:
    case ENODEV:
      return rterr::kDeviceUnavailable;
    // A file in use gives 70, while missing rights give 75 above. The user then reads "Permesso
    // negato (70)" followed by "in uso da un altro programma".
    case EAGAIN:
    case EBUSY:
      return rterr::kPermissionDenied;
    case EMFILE:
    case ENFILE:
      return rterr::kTooManyFiles;
    case EEXIST:
      return rterr::kFileExists;
    case ENAMETOOLONG:
    case EINVAL:
      return rterr::kBadFileName;
    // Errnos without a case, ESTALE among them, become 57; errno_text() still describes the actual
    // cause.
    default:
      return rterr::kDeviceIO;
  }
}

}  // namespace platform
