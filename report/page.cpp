/*
 * Builds an HTML page piece by piece and writes it out in one go at the end. Headings, paragraphs
 * and tables become escaped markup as soon as they are given, while plots are stored undrawn,
 * because the axis kind of one can depend on plots added later. The body is thus a list of parts,
 * each some text followed by at most one plot, in the order of the calls. Writing goes over that
 * list twice, first to settle the axes and then to emit text and drawings. A flag carries the one
 * open section from call to call, so that its closing tag comes out once.
 */
#include "page.h"

#include <cctype>
#include <map>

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
p.caption{margin:.2em 0 1em;color:#444}
nav.contents ul{columns:4 10em;margin:.3em 0 1em;padding-left:1.2em}
table.files td{overflow-wrap:anywhere}
table.files td.digest{font-family:monospace;font-size:12px}
svg.plot{display:block;max-width:100%;height:auto}
</style>
)";

// A cell that reads as one number is aligned on the right, so that the
// digits of a column line up.
bool reads_as_number(const std::string &text) {
  if (text.empty()) {
    return false;
  }
  bool digit = false;
  for (char character : text) {
    // The cast matters: isdigit is undefined for a negative value, which a byte above 0x7F has
    // where char is signed.
    if (std::isdigit(static_cast<unsigned char>(character)) != 0) {
      digit = true;
      continue;
    }
    if (character != '-' && character != '+' && character != '.' && character != 'e' &&
        character != 'E') {
      return false;
    }
  }
  // A lone "-", which short_number gives for a value that is not finite, has no digit and stays on
  // the left.
  return digit;
}

} // namespace

namespace {

void append_escaped_ascii(std::string &escaped, char character) {
  switch (character) {
  case '&':
    escaped += "&amp;";
    return;
  case '<':
    escaped += "&lt;";
    return;
  case '>':
    escaped += "&gt;";
    return;
  case '"':
    escaped += "&quot;";
    return;
  case '\'':
    escaped += "&#39;";
    return;
  case '\t':
  case '\n':
  case '\r':
    escaped += character;
    return;
  default:
    if (static_cast<unsigned char>(character) < 0x20 || character == '\x7F') {
      escaped += "\uFFFD";
      return;
    }
    escaped += character;
  }
}

// The length of the well-formed UTF-8 sequence of two bytes or more at `at`
// (no overlong form, no surrogate, nothing past U+10FFFF) and its code
// point; 0 when the bytes there are not one.
std::size_t utf8_sequence(const std::string &text, std::size_t at, char32_t &code_point) {
  // Unsigned, so that the range tests below hold where char is signed.
  const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  char32_t lowest = 0;
  // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and a lead above 0xF4 would pass
  // U+10FFFF, so none of them is accepted.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    lowest = 0x80;
    code_point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    lowest = 0x800;
    code_point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    lowest = 0x10000;
    code_point = lead & 0x07u;
  } else {
    return 0;
  }
  // Checked before the loop, which would otherwise read past a sequence cut off by the end of the
  // text.
  if (at + length > text.size()) {
    return 0;
  }
  for (std::size_t index = at + 1; index < at + length; ++index) {
    if ((byte(index) & 0xC0) != 0x80) {
      return 0;
    }
    // Each continuation byte adds six bits: C3 A9 starts as 3, then gives 3 * 64 + 0x29 = 0xE9.
    code_point = (code_point << 6) | (byte(index) & 0x3Fu);
  }
  // The lead byte alone does not exclude these: E0 80 80 decodes to 0, below 0x800; ED A0 80 to
  // the surrogate 0xD800; F4 90 80 80 to 0x110000. On failure code_point keeps what was decoded,
  // so callers must go by the length.
  if (code_point < lowest || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return 0;
  }
  return length;
}

} // namespace

std::string escape_html(const std::string &text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      append_escaped_ascii(escaped, text[at]);
      ++at;
      continue;
    }
    char32_t code_point = 0;
    const std::size_t length = utf8_sequence(text, at, code_point);
    if (length > 0) {
      // Only the two-byte forms C2 80 to C2 9F get here, the C1 controls.
      if (code_point <= 0x9F) {
        escaped += "\uFFFD";
      } else {
        escaped.append(text, at, length);
      }
      at += length;
      continue;
    }
    // A byte that is not UTF-8: the Latin-1 character of that code.
    if (byte <= 0x9F) {
      escaped += "\uFFFD";
    } else {
      // Latin-1 codes equal the code points, so two bytes are enough: E9 becomes C3 A9.
      escaped += static_cast<char>(0xC0 | (byte >> 6));
      escaped += static_cast<char>(0x80 | (byte & 0x3F));
    }
    // Only one byte is consumed, so a valid sequence right after a stray byte is still recognised.
    ++at;
  }
  return escaped;
}

namespace {

// An anchor keeps the letters, digits and dashes of what it is given.
std::string anchor_of(const std::string &anchor) {
  // The result goes unescaped into id and href, so this filter is what keeps quotes and spaces out
  // of them: "Fig. 2-a" gives "Fig2-a". It may come out empty, which callers treat as no anchor.
  std::string kept;
  for (char character : anchor) {
    if (std::isalnum(static_cast<unsigned char>(character)) != 0 || character == '-') {
      kept += character;
    }
  }
  return kept;
}

// The line feed keeps label and unit apart in the key: "ab" with "c" differs from "a" with "bc".
std::string quantity_of(const Plot &plot) { return plot.y.label + '\n' + plot.y.unit; }

} // namespace

Page::Page(std::string title) : title_(std::move(title)) {}

// A part's text is written before its plot, so text that follows a plot needs a new part. The
// reference points into body_ and is invalid once another part is added.
std::string &Page::text_part() {
  if (body_.empty() || body_.back().plot) {
    body_.emplace_back();
  }
  return body_.back().text;
}

void Page::section(const std::string &heading, const std::string &anchor) {
  std::string &body = text_part();
  if (section_open_) {
    body += "</section>\n";
  }
  const std::string id = anchor_of(anchor);
  body += id.empty() ? "<section>\n" : "<section id=\"" + id + "\">\n";
  body += "<h2>" + escape_html(heading) + "</h2>\n";
  if (!id.empty()) {
    // The heading is kept raw here and escaped when the contents are written; escaping it here too
    // would show "&amp;" to the reader.
    contents_.push_back({heading, id});
  }
  section_open_ = true;
}

void Page::subsection(const std::string &heading, const std::string &anchor) {
  const std::string id = anchor_of(anchor);
  text_part() +=
      (id.empty() ? "<h3>" : "<h3 id=\"" + id + "\">") + escape_html(heading) + "</h3>\n";
  if (!id.empty()) {
    contents_.push_back({heading, id});
  }
}

void Page::paragraph(const std::string &text) {
  text_part() += "<p>" + escape_html(text) + "</p>\n";
}

void Page::key_values(const KeyValueTable &table) {
  std::string &body = text_part();
  body += "<table class=\"key-values\">\n";
  for (const auto &[key, value] : table.rows) {
    body += "<tr><th>" + escape_html(key) + "</th><td>" + escape_html(value) + "</td></tr>\n";
  }
  body += "</table>\n";
}

void Page::table(const Table &table) {
  std::string &body = text_part();
  body += table.html_class.empty() ? "<table>\n" : "<table class=\"" + table.html_class + "\">\n";
  if (!table.caption.empty()) {
    body += "<caption>" + escape_html(table.caption) + "</caption>\n";
  }
  if (!table.header.empty()) {
    body += "<thead><tr>";
    for (const std::string &heading : table.header) {
      body += "<th>" + escape_html(heading) + "</th>";
    }
    body += "</tr></thead>\n";
  }
  body += "<tbody>\n";
  for (const std::vector<std::string> &row : table.rows) {
    body += "<tr>";
    for (std::size_t column = 0; column < row.size(); ++column) {
      const std::string &cell = row[column];
      // column_classes may be shorter than the row. A given class replaces the number test, so a
      // digest made of digits alone keeps its own style.
      if (column < table.column_classes.size() && !table.column_classes[column].empty()) {
        body += "<td class=\"" + table.column_classes[column] + "\">";
      } else {
        body += reads_as_number(cell) ? "<td class=\"number\">" : "<td>";
      }
      body += escape_html(cell) + "</td>";
    }
    body += "</tr>\n";
  }
  body += "</tbody>\n</table>\n";
}

void Page::plot(const Plot &plot) { body_.push_back({"", plot}); }

void Page::append(const Page &other) {
  // Closed here so that the other page's sections do not nest in this one. An empty page adds
  // nothing and leaves the section open for what follows.
  if (section_open_ && !other.body_.empty()) {
    text_part() += "</section>\n";
    section_open_ = false;
  }
  body_.insert(body_.end(), other.body_.begin(), other.body_.end());
  contents_.insert(contents_.end(), other.contents_.begin(), other.contents_.end());
  // If the other page had parts, the flag is false by now and takes that page's state, since its
  // last section comes along still unclosed.
  section_open_ = section_open_ || other.section_open_;
}

std::string Page::html() const {
  // The kind of axis of each quantity: logarithmic only where every plot
  // of it would take that kind on its own.
  std::map<std::string, bool> logarithmic;
  for (const Part &part : body_) {
    if (part.plot && part.plot->y.scale == Scale::automatic) {
      const bool alone = automatic_y_scale(*part.plot) == Scale::logarithmic;
      const auto [entry, added] = logarithmic.try_emplace(quantity_of(*part.plot), alone);
      if (!added) {
        // One plot that would be linear settles it for its quantity: logarithmic, linear,
        // logarithmic gives linear.
        entry->second = entry->second && alone;
      }
    }
  }

  std::string page = "<!DOCTYPE html>\n<html>\n<head>\n";
  page += page_head;
  page += "<title>" + escape_html(title_) + "</title>\n</head>\n<body>\n";
  page += "<h1>" + escape_html(title_) + "</h1>\n";
  if (contents_.size() >= 2) {
    page += "<nav class=\"contents\">\n<h2>Sommaire</h2>\n<ul>\n";
    for (const ContentsEntry &entry : contents_) {
      page += "<li><a href=\"#" + entry.anchor + "\">" + escape_html(entry.heading) + "</a></li>\n";
    }
    page += "</ul>\n</nav>\n";
  }
  for (const Part &part : body_) {
    page += part.text;
    if (!part.plot) {
      continue;
    }
    // Changed in a copy: the stored plot stays automatic, so a later call can decide anew after
    // more plots are added.
    Plot plot = *part.plot;
    if (plot.y.scale == Scale::automatic) {
      // The first pass entered every automatic plot's quantity, so at() finds it.
      plot.y.scale = logarithmic.at(quantity_of(plot)) ? Scale::logarithmic : Scale::linear;
    }
    for (const std::string &svg : split_plot_svg(plot)) {
      page += "<div class=\"plot\">\n" + svg + "</div>\n";
    }
    if (!plot.caption.empty()) {
      page += "<p class=\"caption\">" + escape_html(plot.caption) + "</p>\n";
    }
  }
  if (section_open_) {
    // Written to the output only, not to body_, so the page can still be extended and written
    // again.
    page += "</section>\n";
  }
  page += "</body>\n</html>\n";
  return page;
}

} // namespace ssi::report
