#pragma once
// One self-contained HTML page: a title, then sections with headings,
// paragraphs, tables and plots. The page holds its CSS and its plots inline,
// runs no script and fetches nothing, so it can be mailed or archived alone.
// Text is escaped; the same content gives the same bytes.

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
};

class Page {
public:
  explicit Page(std::string title);

  // Starts a section; what follows goes into it until the next section.
  void section(const std::string &heading);
  // A heading inside the current section.
  void subsection(const std::string &heading);
  void paragraph(const std::string &text);
  void key_values(const KeyValueTable &table);
  void table(const Table &table);
  // A plot of more than max_series_per_plot series is split into several,
  // drawn against the same axes.
  void plot(const Plot &plot);

  [[nodiscard]] std::string html() const;

private:
  std::string title_;
  std::string body_;
  bool section_open_ = false;
};

// Text made safe for HTML content and attribute values: & < > " ' escaped.
[[nodiscard]] std::string escape_html(const std::string &text);

} // namespace ssi::report
