#include "page.h"

namespace ssi::report {

Page::Page(std::string title) : title_(std::move(title)) {}
void Page::section(const std::string&) {}
void Page::subsection(const std::string&) {}
void Page::paragraph(const std::string&) {}
void Page::key_values(const KeyValueTable&) {}
void Page::table(const Table&) {}
void Page::plot(const Plot&) {}
std::string Page::html() const { return "<!DOCTYPE html>\n"; }
std::string escape_html(const std::string& text) { return text; }

} // namespace ssi::report
