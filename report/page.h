#pragma once
// One self-contained HTML page: a title, then sections with headings,
// paragraphs, tables and plots. The page holds its CSS and its plots inline,
// runs no script and fetches nothing, so it can be mailed or archived alone.
// Text is escaped and made valid UTF-8; the same content gives the same
// bytes.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "axis_ticks.h" // short_number, for the numbers of tables
#include "plot.h"

namespace ssi::report {

struct KeyValueTable {
  std::vector<std::pair<std::string, std::string>> rows;
};

struct Table {
  std::string caption;             // above the table; nothing when empty
  std::vector<std::string> header; // column headings
  std::vector<std::vector<std::string>> rows;
  std::string html_class{}; // the table's class, for its style; none when empty
  // The class of each column's cells (letters, digits and '-'); a column
  // without one is aligned on the right when its cell reads as a number.
  std::vector<std::string> column_classes{};
};

class Page {
public:
  explicit Page(std::string title);

  // Starts a section; what follows goes into it until the next section. A
  // section or subsection given an anchor (letters, digits and '-') is an
  // entry of the table of contents, which the page shows at its top when it
  // has two entries or more.
  void section(const std::string &heading, const std::string &anchor = "");
  // A heading inside the current section.
  void subsection(const std::string &heading, const std::string &anchor = "");
  void paragraph(const std::string &text);
  void key_values(const KeyValueTable &table);
  void table(const Table &table);
  // A plot of more than max_series_per_plot series is split into several,
  // drawn against the same axes; its caption goes under it. The plots of
  // one quantity (their y axis's label and unit) that ask for the automatic
  // scale share one kind of axis throughout the page: logarithmic when each
  // of them would take it on its own, linear otherwise.
  void plot(const Plot &plot);

  // What another page holds, after what this one holds: its sections and
  // their entries of the table of contents (not its title).
  void append(const Page &other);

  [[nodiscard]] std::string html() const;

private:
  struct Part {
    std::string text;
    std::optional<Plot> plot; // drawn when the page is written
  };
  struct ContentsEntry {
    std::string heading;
    std::string anchor;
  };
  std::string &text_part();

  std::string title_;
  std::vector<Part> body_;
  std::vector<ContentsEntry> contents_;
  bool section_open_ = false;
};

// Text made safe for HTML content and attribute values: & < > " ' escaped;
// bytes that are not UTF-8 read as Latin-1 (a title written in Latin-1 shows
// its accents); control characters, which have no place in a page, show as
// the replacement character U+FFFD, and so does a C1 control however it
// came. Tab, line feed and carriage return stay.
[[nodiscard]] std::string escape_html(const std::string &text);

} // namespace ssi::report
