/*
 * Builds an HTML document by appending finished markup to one string: each block method writes its
 * fragment to body_ when it is called, so blocks appear in call order and are not revisited. Text
 * from the caller goes through escape_html before it joins the markup. Plots arrive from
 * split_plot_svg as complete SVG, its text escaped while it was drawn, and are inserted as they
 * are. section() and html() share section_open_, which tells whether a closing section tag is
 * still owed.
 */
#include "page.h"

#include <cctype>

namespace ssi::report {
namespace {

// The whole style of a page. The security policy forbids every fetch and
// every script, so the page shows the same wherever it is opened.
constexpr const char *page_head = R"(<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'">
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>
body{font-family:sans-serif;font-size:14px;line-height:1.4;color:#111;background:#fff;margin:1.5em auto;max-width:800px;padding:0 1em}
h1{font-size:1.6em;margin:0 0 .6em}
h2{font-size:1.3em;margin:1.6em 0 .5em;border-bottom:1px solid #ccc}
h3{font-size:1.1em;margin:1.2em 0 .4em}
table{border-collapse:collapse;margin:.5em 0 1em}
caption{text-align:left;font-weight:bold;padding:.2em 0}
th,td{border:1px solid #ccc;padding:.15em .5em;vertical-align:top}
th{background:#f2f2f2;text-align:left}
td.number{text-align:right;font-variant-numeric:tabular-nums}
table.key-values th{background:none;font-weight:normal;color:#444}
div.plot{margin:.5em 0 1em}
svg.plot{display:block;max-width:100%;height:auto}
</style>
)";

// A cell that reads as one number is aligned on the right, so that the
// digits of a column line up.
bool reads_as_number(const std::string &text) {
  if (text.empty()) {
    return false;
  }
  // Only the set of characters is tested, not their order: "-1.5e-3" passes and so does "1-2",
  // while "nan" and "10 %" stay text. The flag keeps a lone "-" or "e" from counting as a number.
  bool digit = false;
  for (char character : text) {
    // isdigit is undefined for negative values, which the bytes of accented UTF-8 text have where
    // char is signed.
    if (std::isdigit(static_cast<unsigned char>(character)) != 0) {
      digit = true;
      continue;
    }
    if (character != '-' && character != '+' && character != '.' && character != 'e' &&
        character != 'E') {
      return false;
    }
  }
  return digit;
}

} // namespace

std::string escape_html(const std::string &text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char character : text) {
    switch (character) {
    case '&':
      escaped += "&amp;";
      break;
    case '<':
      escaped += "&lt;";
      break;
    case '>':
      escaped += "&gt;";
      break;
    case '"':
      escaped += "&quot;";
      break;
    case '\'':
      escaped += "&#39;";
      break;
    // The cast below keeps bytes of 0x80 and up out of the control range where char is signed, so
    // UTF-8 sequences pass through unchanged. Tab, line feed and carriage return are kept too.
    default:
      // Control characters have no place in a page (nor in an SVG file):
      // each shows as the replacement character.
      if (static_cast<unsigned char>(character) < 0x20 && character != '\t' && character != '\n' &&
          character != '\r') {
        escaped += "\uFFFD";
        break;
      }
      // DEL lies above 0x20, so the range test does not catch it.
      if (character == '\x7F') {
        escaped += "\uFFFD";
        break;
      }
      escaped += character;
    }
  }
  return escaped;
}

// The title is stored unescaped; html() escapes it at both places where it writes it.
Page::Page(std::string title) : title_(std::move(title)) {}

void Page::section(const std::string &heading) {
  // Sections do not nest. Blocks added before the first section stand directly in the page body.
  if (section_open_) {
    body_ += "</section>\n";
  }
  body_ += "<section>\n<h2>" + escape_html(heading) + "</h2>\n";
  section_open_ = true;
}

void Page::subsection(const std::string &heading) {
  body_ += "<h3>" + escape_html(heading) + "</h3>\n";
}

void Page::paragraph(const std::string &text) { body_ += "<p>" + escape_html(text) + "</p>\n"; }

void Page::key_values(const KeyValueTable &table) {
  body_ += "<table class=\"key-values\">\n";
  for (const auto &[key, value] : table.rows) {
    body_ += "<tr><th>" + escape_html(key) + "</th><td>" + escape_html(value) + "</td></tr>\n";
  }
  body_ += "</table>\n";
}

void Page::table(const Table &table) {
  body_ += "<table>\n";
  if (!table.caption.empty()) {
    body_ += "<caption>" + escape_html(table.caption) + "</caption>\n";
  }
  if (!table.header.empty()) {
    body_ += "<thead><tr>";
    for (const std::string &heading : table.header) {
      body_ += "<th>" + escape_html(heading) + "</th>";
    }
    body_ += "</tr></thead>\n";
  }
  body_ += "<tbody>\n";
  for (const std::vector<std::string> &row : table.rows) {
    body_ += "<tr>";
    for (const std::string &cell : row) {
      body_ += reads_as_number(cell) ? "<td class=\"number\">" : "<td>";
      body_ += escape_html(cell) + "</td>";
    }
    body_ += "</tr>\n";
  }
  body_ += "</tbody>\n</table>\n";
}

void Page::plot(const Plot &plot) {
  // Ten series, for example, give two div elements, with eight and two lines; a plot without
  // series still gives one.
  for (const std::string &part : split_plot_svg(plot)) {
    body_ += "<div class=\"plot\">\n" + part + "</div>\n";
  }
}

std::string Page::html() const {
  std::string page = "<!DOCTYPE html>\n<html>\n<head>\n";
  page += page_head;
  page += "<title>" + escape_html(title_) + "</title>\n</head>\n<body>\n";
  page += "<h1>" + escape_html(title_) + "</h1>\n";
  page += body_;
  // The closing tag goes to the local copy, not to body_. html() can therefore be called midway
  // and blocks added afterwards, and the next section() still closes the open one.
  if (section_open_) {
    page += "</section>\n";
  }
  page += "</body>\n</html>\n";
  return page;
}

} // namespace ssi::report
