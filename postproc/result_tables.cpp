#include "result_tables.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "table_operations.h"

namespace ssi::postproc {
namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;
// From this size a table has a mapping of its own, starting on a huge page.
// Its last part, past the last whole huge page, is in small pages: nothing
// is brought in beyond the table.
constexpr std::size_t smallest_mapped_table = 4 * huge_page;

std::size_t mapped_bytes(std::size_t bytes) {
  static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

// Makes room for at least `count` values, zero in a new table (its storage
// comes zeroed); returns whether the table is new (and so all zero already). A table that must grow
// is released first, so that the old and the new one are never held
// together.
bool make_room(ComplexTable &table, std::size_t count) {
  if (table.size() >= count) {
    return false;
  }
  table = ComplexTable();
  table.resize(count);
  return true;
}

} // namespace

void *allocate_zeroed(std::size_t bytes) {
  if (bytes < smallest_mapped_table) {
    void *memory = std::calloc(bytes, 1);
    if (memory == nullptr) {
      throw std::bad_alloc();
    }
    return memory;
  }
  // A huge page more than the table, so that it can start on a huge page;
  // what lies before and after the table is given back at once.
  const std::size_t size = mapped_bytes(bytes);
  void *mapping = ::mmap(nullptr, size + huge_page, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapping == MAP_FAILED) {
    throw std::bad_alloc();
  }
  const auto start = reinterpret_cast<std::uintptr_t>(mapping);
  const std::uintptr_t aligned = (start + huge_page - 1) / huge_page * huge_page;
  if (aligned > start) {
    ::munmap(mapping, aligned - start);
  }
  ::munmap(reinterpret_cast<void *>(aligned + size), start + huge_page - aligned);
  void *table = reinterpret_cast<void *>(aligned);
  // Only advice: without huge pages the table is in small pages, as any
  // other mapping.
  ::madvise(table, size, MADV_HUGEPAGE);
  return table;
}

void release_zeroed(void *memory, std::size_t bytes) noexcept {
  if (memory == nullptr) {
    return;
  }
  if (bytes < smallest_mapped_table) {
    std::free(memory);
    return;
  }
  ::munmap(memory, mapped_bytes(bytes));
}

std::span<double> reals(ComplexTable &table) {
  return {reinterpret_cast<double *>(table.data()), 2 * table.size()};
}

std::span<const double> reals(const ComplexTable &table) {
  return {reinterpret_cast<const double *>(table.data()), 2 * table.size()};
}

void prepare_tables(ResultTables &tables, const LoadShape &shape) {
  const std::size_t components = shape.three_components() ? 3 : 1;
  std::size_t work_reals = 0;
  // A table kept from the load before is cleared over the part this load
  // uses; a new one comes zeroed, and is written over that part as well, so
  // that its pages are brought in on every thread rather than by the first
  // read of each page, which holds up the threads reading beside it.
  if (shape.header.load_postprocessing) {
    const std::size_t table_reals =
        shape.frequency ? 2 * shape.response_block() : shape.response_block();
    for (ComplexTable &table : tables.response) {
      make_room(table, (table_reals + 1) / 2);
      zero_table(reals(table).first(table_reals));
    }
    if (shape.section_count() > 0) {
      work_reals = components * table_reals;
    }
  }
  if (shape.forces_wanted) {
    const std::size_t columns = count_of(shape.force_column_capacity());
    make_room(tables.force, columns * shape.force_block());
    zero_table(std::span<Complex>(tables.force).first(columns * shape.force_block()));
    if (shape.section_count() > 0) {
      work_reals = std::max(work_reals, components * 2 * shape.force_block());
    }
  }
  // The work table is read into over the part the load uses.
  if (make_room(tables.work, (work_reals + 1) / 2)) {
    zero_table(reals(tables.work).first(work_reals));
  }
}

} // namespace ssi::postproc
