/*
 * Writes the account of one run into a page: program and version, date, command line, answers, and
 * the files read and written with their sizes and digests. describe_run checks the file records
 * before it adds anything, so a digest that failed for a system error throws with the page still
 * untouched. The date comes from the record as a count of seconds, which iso_8601_utc turns into
 * text and run_time can provide. The arguments are read from the running process itself, not from
 * the record.
 */
#include "run_record.h"

#include "base/stop.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string_view>

#ifndef SSI_VERSION
// Must be a string literal: describe_run joins it to the blank before it by literal concatenation.
#define SSI_VERSION "0.0.0"
#endif

namespace ssi::report {
namespace {

// Pads with zeros on the left and never cuts: 7 at width 2 gives "07", 12345 at width 4 stays
// whole.
void append_digits(std::string &text, long value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) {
    text.append(static_cast<std::size_t>(width) - digits.size(), '0');
  }
  text += digits;
}

// A word a shell takes as it is, or quoted.
std::string shell_word(const std::string &word) {
  // An empty word is not plain: unquoted it would vanish from the line, so it comes out as ''.
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char character) {
    return std::isalnum(static_cast<unsigned char>(character)) != 0 ||
           std::string_view("_./=:,+-@%").find(character) != std::string_view::npos;
  });
  if (plain) {
    return word;
  }
  std::string quoted = "'";
  for (char character : word) {
    // Nothing can be escaped within single quotes, so a quote closes them, adds \' and opens them
    // again: it's becomes 'it'\''s'.
    quoted += character == '\'' ? std::string("'\\''") : std::string(1, character);
  }
  return quoted + "'";
}

void files_table(Page &page, const RunRecord &record, FileRole role, const std::string &caption) {
  Table table{.caption = caption,
              .header = {"fichier", "taille (octets)", "SHA-256"},
              .rows = {},
              .html_class = "files",
              .column_classes = {"", "number", "digest"}};
  for (const FileDigest &file : record.files) {
    if (file.role == role) {
      // A file that could not be read through (a pipe, a device, a file
      // gone) has neither size nor digest.
      const bool digested = !file.sha256.empty();
      table.rows.push_back({file.name, digested ? std::to_string(file.size) : "-",
                            digested ? file.sha256 : "illisible"});
    }
  }
  if (table.rows.empty()) {
    page.paragraph(caption + " : aucun.");
    return;
  }
  page.table(table);
}

} // namespace

std::int64_t run_time() {
  if (const char *epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr) {
    std::int64_t seconds = 0;
    const char *end = epoch + std::char_traits<char>::length(epoch);
    const auto [at, error] = std::from_chars(epoch, end, seconds);
    // The whole text must be a number of zero or more; "12x", "-5", an empty or an overflowing
    // value falls back to the clock.
    if (error == std::errc() && at == end && at != epoch && seconds >= 0) {
      return seconds;
    }
  }
  return static_cast<std::int64_t>(std::time(nullptr));
}

std::string iso_8601_utc(std::int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  // Fails when the year does not fit its field; the date is then a dash.
  if (::gmtime_r(&time, &parts) == nullptr) {
    return "-";
  }
  std::string text;
  append_digits(text, parts.tm_year + 1900L, 4);
  text += '-';
  append_digits(text, parts.tm_mon + 1L, 2);
  text += '-';
  append_digits(text, parts.tm_mday, 2);
  text += 'T';
  append_digits(text, parts.tm_hour, 2);
  text += ':';
  append_digits(text, parts.tm_min, 2);
  text += ':';
  append_digits(text, parts.tm_sec, 2);
  return text + "Z";
}

std::string command_line_arguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string line;
  // Each argument ends with a null byte. The first one ends the program's name, which is skipped;
  // an unreadable file gives an empty line.
  std::size_t start = all.find('\0');
  // With "prog", "-a" and "b c", start goes from 4 to 7 to 11, the last of 12 bytes, and the line
  // is -a 'b c'.
  while (start != std::string::npos && start + 1 < all.size()) {
    const std::size_t end = all.find('\0', start + 1);
    const std::string word =
        all.substr(start + 1, end == std::string::npos ? end : end - start - 1);
    if (!line.empty()) {
      line += ' ';
    }
    line += shell_word(word);
    start = end;
  }
  return line;
}

void describe_run(Page &page, const RunRecord &record) {
  // A file the system left no means to digest (descriptors, memory) stops
  // the run as the writing of a file would: a page that cannot say what the
  // run read and wrote is not written.
  for (const FileDigest &file : record.files) {
    if (file.system_error != 0) {
      throw Stop{
          .status = exit_input_error,
          .notice = Notice{
              file.name, "empreinte impossible pour la page du calcul", file.system_error, {}}};
    }
  }
  page.section("Enregistrement du calcul");
  const std::string arguments = command_line_arguments();
  KeyValueTable run{{
      {"programme", record.program + " " SSI_VERSION},
      {"date (UTC)", iso_8601_utc(record.time)},
      {"ligne de commande", arguments.empty() ? record.program : record.program + " " + arguments},
  }};
  page.key_values(run);
  page.subsection("Reponses");
  page.key_values(record.answers);
  page.paragraph("Les valeurs sont dans les unites du modele de structure.");
  page.subsection("Fichiers");
  files_table(page, record, FileRole::read, "Fichiers lus");
  files_table(page, record, FileRole::written, "Fichiers ecrits");
  page.paragraph("Les empreintes SHA-256 sont celles que donne sha256sum ; la page elle-meme "
                 "n'y figure pas.");
}

} // namespace ssi::report
