// Formatted write and read statements: a layout and a typed list of values,
// on a unit or on an in-memory record (a character variable).
//
//   static const Layout line{"(I5,3E15.6)"_layout};  // checked as it compiles
//   write(unit, line, node, x, y, z);
//   read(unit, coordinates, values);           // a failure ends the run (exit 2)
//   if (try_read(unit, coordinates, values) != IoStatus::ok) { ... }
#pragma once

#include "base/source_position.h"
#include <span>
#include <string_view>

#include "io_items.h"
#include "layout.h"

namespace ssi {

enum class IoStatus { ok, end, error };

// A layout with the position of the statement that uses it, for the
// diagnostic of a read whose caller does not ask for the outcome.
struct LayoutAt {
  LayoutAt(const Layout &layout, SourcePosition where = SourcePosition::current())
      : layout(layout), where(where) {}
  const Layout &layout;
  SourcePosition where;
};

namespace detail {
void write_statement(int unit, const Layout &layout, std::span<const OutItem> items);
void write_statement_to(std::span<char> record, const Layout &layout,
                        std::span<const OutItem> items);
IoStatus read_statement(int unit, const Layout &layout, std::span<const InItem> items);
IoStatus read_statement_from(std::string_view record, const Layout &layout,
                             std::span<const InItem> items);
// The diagnostic of a failed read; `items`, the values of a formatted read,
// say what an end of file came before.
[[noreturn]] void read_failed(IoStatus status, int unit, SourcePosition where,
                              std::span<const InItem> items = {});
// The same for a statement whose values are all of `kind`.
[[noreturn]] void read_failed(IoStatus status, int unit, SourcePosition where, ItemKind kind);
} // namespace detail

template <class... Args> void write(int unit, const Layout &layout, const Args &...args) {
  const detail::OutItem items[] = {detail::out_item(args)..., detail::OutItem{}};
  detail::write_statement(unit, layout, std::span(items, sizeof...(Args)));
}

// Writes into a character variable: filled from the left, padded with blanks.
template <class... Args>
void write_to(std::span<char> record, const Layout &layout, const Args &...args) {
  const detail::OutItem items[] = {detail::out_item(args)..., detail::OutItem{}};
  detail::write_statement_to(record, layout, std::span(items, sizeof...(Args)));
}

template <class... Args> IoStatus try_read(int unit, const Layout &layout, Args &&...args) {
  const detail::InItem items[] = {detail::in_item(args)..., detail::InItem{}};
  return detail::read_statement(unit, layout, std::span(items, sizeof...(Args)));
}

template <class... Args> void read(int unit, LayoutAt layout, Args &&...args) {
  const detail::InItem items[] = {detail::in_item(args)..., detail::InItem{}};
  const IoStatus status =
      detail::read_statement(unit, layout.layout, std::span(items, sizeof...(Args)));
  if (status != IoStatus::ok) {
    detail::read_failed(status, unit, layout.where, std::span(items, sizeof...(Args)));
  }
}

template <class... Args>
IoStatus try_read_from(std::string_view record, const Layout &layout, Args &&...args) {
  const detail::InItem items[] = {detail::in_item(args)..., detail::InItem{}};
  return detail::read_statement_from(record, layout, std::span(items, sizeof...(Args)));
}

} // namespace ssi
