// Free-format (list-directed) writing and reading: prompts, messages,
// traces, the hand-over file and a few numeric records.
#pragma once

#include "base/source_position.h"
#include <span>
#include <string_view>

#include "io_items.h"
#include "record_io.h"

namespace ssi {

// A unit with the position of the statement, for the diagnostic of a read
// whose caller does not ask for the outcome.
struct UnitAt {
  UnitAt(int unit, SourcePosition where = SourcePosition::current()) : unit(unit), where(where) {}
  int unit;
  SourcePosition where;
};

namespace detail {
void write_list_statement(int unit, std::span<const OutItem> items);
IoStatus read_list_statement(int unit, std::span<const InItem> items);
IoStatus read_list_statement_from(std::string_view record, std::span<const InItem> items);
} // namespace detail

// One line: a blank, then the values (integers in 20 columns, reals in 25,
// logicals as T or F, texts as they are).
template <class... Args> void write_list(int unit, const Args &...args) {
  const detail::OutItem items[] = {detail::out_item(args)..., detail::OutItem{}};
  detail::write_list_statement(unit, std::span(items, sizeof...(Args)));
}

template <class... Args> IoStatus try_read_list(int unit, Args &&...args) {
  const detail::InItem items[] = {detail::in_item(args)..., detail::InItem{}};
  return detail::read_list_statement(unit, std::span(items, sizeof...(Args)));
}

template <class... Args> void read_list(UnitAt unit, Args &&...args) {
  const detail::InItem items[] = {detail::in_item(args)..., detail::InItem{}};
  const IoStatus status = detail::read_list_statement(unit.unit, std::span(items, sizeof...(Args)));
  if (status != IoStatus::ok) {
    detail::read_failed(status, unit.unit, unit.where);
  }
}

template <class... Args> IoStatus try_read_list_from(std::string_view record, Args &&...args) {
  const detail::InItem items[] = {detail::in_item(args)..., detail::InItem{}};
  return detail::read_list_statement_from(record, std::span(items, sizeof...(Args)));
}

} // namespace ssi
