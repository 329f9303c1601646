/*
 * Builds the message lines of a run and sends them to standard error through the units. The lines
 * share one prefix, the program's name when it has been set and then the escaped file name, and
 * all leave through write_as_is. A notice becomes up to two such lines, and a static initialiser
 * registers write_notice as the writer for notices raised in lower layers. system_reason and
 * escape_control_characters only build text and touch no unit, so the interruption thread can use
 * them too.
 */
#include "messages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/notice.h"
#include "files/units.h"
#include "records/record_io.h"

namespace ssi {

namespace {
// Built on the first call, so it can be used whatever the order of static initialisation. Until a
// name is set it is empty, and lines begin with the file.
std::string &program_name() {
  static std::string name;
  return name;
}
} // namespace

void set_program_name(std::string_view name) { program_name() = name; }

namespace {

// "PROG: FILE" with the program's name when it has one.
std::string program_and_file(std::string_view file) {
  std::string text;
  if (!program_name().empty()) {
    text += program_name();
    text += ": ";
  }
  text += escape_control_characters(file);
  return text;
}

void write_as_is(std::string_view text) {
  // Written as it is: a free-format line would start with a blank.
  static const Layout as_is{"(A)"_layout};
  try {
    // A Stop thrown by the write is dropped: a message that cannot be written does not itself end
    // the run.
    write(unit_stderr, as_is, text);
  } catch (const Stop &) {
  }
}

} // namespace

void write_located_error(const InputLine &line, std::string_view what) {
  if (line.file.empty()) {
    return;
  }
  std::string text = program_and_file(line.file);
  text += ':';
  // An editor takes line 1 for a file that ends before its first line.
  text += std::to_string(std::max<std::size_t>(line.number, 1));
  text += ": ";
  text += escape_control_characters(what);
  write_as_is(text);
}

std::string system_reason(int error_number) {
  switch (error_number) {
  case ENOSPC:
    return "plus de place sur le peripherique";
  case EDQUOT:
    return "quota de disque depasse";
  case EROFS:
    return "systeme de fichiers en lecture seule";
  case EACCES:
  case EPERM:
    return "permission refusee";
  case EBUSY:
    return "peripherique ou ressource occupe";
  case ENOENT:
    return "fichier ou dossier introuvable";
  case ENOTDIR:
    return "un element du chemin n'est pas un dossier";
  case EISDIR:
    return "c'est un dossier";
  case EIO:
    return "erreur d'entree-sortie";
  case EMFILE:
    return "trop de fichiers ouverts par le processus (limite ulimit -n atteinte)";
  case ENFILE:
    return "trop de fichiers ouverts sur le systeme";
  case EBADF:
    return "flux ferme";
  case ENAMETOOLONG:
    return "nom de fichier trop long";
  case ELOOP:
    return "trop de liens symboliques";
  case EXDEV:
    return "les deux noms sont sur des systemes de fichiers differents";
  case EFBIG:
    return "fichier trop gros";
  default:
    break;
  }
  // The system's own words, whatever the locale.
  const char *words = strerrordesc_np(error_number);
  // The description is null for a number the C library does not know, and the number itself is
  // then shown.
  return words != nullptr ? words : "erreur systeme " + std::to_string(error_number);
}

void write_file_note(std::string_view file, std::string_view what) {
  std::string text = program_and_file(file);
  text += ": ";
  text += what;
  write_as_is(text);
}

void write_notice(const Notice &notice) {
  if (!notice.what.empty()) {
    write_file_note(notice.file, notice.what);
  }
  if (notice.system_error != 0) {
    // The reason may concern another file than the notice does; without one, the notice's own file
    // is named.
    write_system_reason(notice.reason_file.empty() ? notice.file : notice.reason_file,
                        notice.system_error);
  }
}

namespace {
// The notices the files floor tells are written here, by the run's code.
const bool notices_written_here = (set_notice_writer(&write_notice), true);
} // namespace

void write_system_reason(std::string_view file, int error_number) {
  std::string text = program_and_file(file);
  text += ": ";
  text += system_reason(error_number);
  write_as_is(text);
}

std::string escape_control_characters(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 names, are not negative and taken for
    // control characters below.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
    case '\\':
      // Doubled, so that a backslash in the name cannot be mistaken for the start of an escape.
      escaped += "\\\\";
      continue;
    case '\r':
      escaped += "\\r";
      continue;
    case '\t':
      escaped += "\\t";
      continue;
    case '\0':
      escaped += "\\0";
      continue;
    default:
      break;
    }
    // A line feed has no case above and comes out here as \x0a, which keeps the message on one
    // line.
    if (byte < 0x20 || byte == 0x7f) {
      static constexpr char hex[] = "0123456789abcdef";
      escaped += "\\x";
      escaped += hex[byte >> 4];
      escaped += hex[byte & 0xf];
      continue;
    }
    escaped += c;
  }
  return escaped;
}

} // namespace ssi
