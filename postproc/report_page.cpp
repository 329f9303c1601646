#include "report_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "files/units.h"
#include "report/axis_ticks.h"
#include "report/column_decimator.h"
#include "report/plot.h"
#include "report/run_record.h"
#include "unit_numbers.h"

namespace ssi::postproc {
namespace {

// Lines of each kind a plot shows: those with the largest peaks.
constexpr std::size_t lines_per_plot = report::max_series_per_plot;
constexpr std::size_t peaks_listed = 10;

constexpr std::array<const char *, 3> quantity_names = {"deplacement", "vitesse", "acceleration"};
// What the ordinates of a frequency load's plots show: the modulus of each
// complex value.
constexpr std::array<const char *, 3> modulus_names = {
    "module du deplacement", "module de la vitesse", "module de l'acceleration"};

std::string number(double value) { return report::short_number(value, 6); }
std::string number(std::int64_t value) { return std::to_string(value); }
std::string yes_no(bool value) { return value ? "oui" : "non"; }

std::string kind_text(handover::LoadKind kind) {
  switch (kind) {
  case handover::LoadKind::structure_items_only:
    return "chargements de structure seuls";
  case handover::LoadKind::seismic:
    return "excitation sismique";
  case handover::LoadKind::soil_sources:
    return "sources ponctuelles dans le sol";
  case handover::LoadKind::fluid_sources:
    return "sources dans le fluide";
  }
  return std::to_string(static_cast<std::int64_t>(kind));
}

// The largest magnitude of one line and where it lies on the axis.
struct Peak {
  double magnitude = -1.0;
  std::size_t at = 0;
};

// One line of a response or force table: its values along the axis, as
// magnitudes (complex values) or as they are (reals of a time load).
struct Line {
  std::string what;  // the quantity
  std::string where; // the mode, the control point's component or the force column
  std::size_t quantity = 0;
  std::size_t row = 0;
  Peak peak;
};

// The name of a response row: the static modes, the dynamic modes, then
// three rows per control point.
std::string row_name(const LoadShape &shape, std::size_t row) {
  const auto static_modes = count_of(shape.header.static_mode_count);
  const auto modal_rows = count_of(shape.modal_rows);
  if (row < static_modes) {
    return "mode statique " + std::to_string(row + 1);
  }
  if (row < modal_rows) {
    return "mode dynamique " + std::to_string(row - static_modes + 1);
  }
  const std::size_t point_row = row - modal_rows;
  return "point " + std::to_string(point_row / 3 + 1) + " " + "xyz"[point_row % 3];
}

// The values of one table viewed as lines of `length` values, the axis
// index fastest.
class LineValues {
public:
  LineValues(const ComplexTable &table, std::size_t length, bool complex_values)
      : table_(table), reals_(reals(table)), length_(length), complex_(complex_values) {}

  // The modulus as the root of the norm, not std::abs: its care for values
  // near the largest double costs ten times as much, and the values a
  // result file holds are far from them.
  double operator()(std::size_t line, std::size_t k) const {
    const std::size_t at = line * length_ + k;
    return complex_ ? std::sqrt(std::norm(table_[at])) : reals_[at];
  }

  // Compared by their squares: one root a line.
  Peak peak(std::size_t line, std::size_t from = 0) const {
    double largest_square = -1.0;
    std::size_t at = 0;
    for (std::size_t k = from; k < length_; ++k) {
      const std::size_t index = line * length_ + k;
      const double square = complex_ ? std::norm(table_[index]) : reals_[index] * reals_[index];
      if (square > largest_square) {
        largest_square = square;
        at = k;
      }
    }
    return largest_square < 0.0 ? Peak{} : Peak{std::sqrt(largest_square), at};
  }

private:
  const ComplexTable &table_;
  std::span<const double> reals_;
  std::size_t length_;
  bool complex_;
};

// The `count` lines of largest peaks, in decreasing order of their peaks
// (ties in line order).
std::vector<Line> largest(std::vector<Line> lines, std::size_t count) {
  std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) {
    return a.peak.magnitude > b.peak.magnitude;
  });
  lines.resize(std::min(count, lines.size()));
  return lines;
}

// The axis's ends, for the columns of the decimators.
std::pair<double, double> axis_range(std::span<const double> axis) {
  if (axis.empty()) {
    return {0.0, 1.0};
  }
  const auto [low, high] = std::minmax_element(axis.begin(), axis.end());
  return {*low, *high};
}

report::Series series_of(const Line &line, const LineValues &values, std::span<const double> axis,
                         std::size_t from = 0) {
  const auto [low, high] = axis_range(axis.subspan(std::min(from, axis.size())));
  report::ColumnDecimator decimator(low, high);
  for (std::size_t k = from; k < axis.size(); ++k) {
    decimator.add(axis[k], values(line.row, k));
  }
  return {.name = line.where, .points = decimator.points()};
}

} // namespace

RunPage::RunPage(const Answers &answers)
    : answers_({{{"fichier de sortie murve", std::string(trim_right(answers.output_base.view()))},
                 {"nom generique", std::string(trim_right(answers.generic_name.view()))}}}),
      time_(report::run_time()), title_("ptmurve"), page_("") {
  watch_files({&report::digest_file_read, &report::digest_file_written, &report::digest_file_closed,
               &digests_});
}

RunPage::~RunPage() { watch_files({}); }

void RunPage::add_handover(const handover::Header &header, std::string_view output_base) {
  title_ = "ptmurve : " + std::string(trim_right(header.generic_name.view()));
  page_.section("Fichier de passage");
  report::KeyValueTable summary;
  summary.rows = {
      {"nom generique", std::string(trim_right(header.generic_name.view()))},
      {"fichiers de sortie", std::string(output_base) + ".NN"},
      {"modes statiques", number(header.static_mode_count)},
      {"modes dynamiques", number(header.dynamic_mode_count)},
      {"points de controle", number(header.control_element_count)},
      {"inconnues modales des forces", number(header.modal_dof_count)},
      {"frequences des forces", number(header.force_frequency_count)},
      {"chargements", number(header.load_count)},
      {"ondes inclinees", yes_no(header.inclined_waves)},
      {"fichier des forces", yes_no(header.force_file_given)},
      {"post-traitement des chargements", yes_no(header.load_postprocessing)},
  };
  page_.key_values(summary);
}

void RunPage::add_load(std::int64_t load_number, const LoadResults &results) {
  const LoadShape &shape = results.shape;
  const ResultTables &tables = results.tables;
  const handover::LoadGroup &load = shape.load;
  const std::string title = "Chargement " + number(load_number);
  page_.section(title, "chargement-" + number(load_number));
  report::KeyValueTable facts;
  facts.rows = {
      {"nature", kind_text(load.kind)},
      {"axe", (shape.frequency ? "frequence, " : "temps, ") + number(shape.axis_length) +
                  (shape.frequency ? " frequences" : " instants")},
      {"items de structure", number(load.structure_count)},
      {"points de sol", number(load.soil_point_count)},
      {"points de fluide", number(load.fluid_point_count)},
  };
  page_.key_values(facts);

  std::vector<Line> peaks;
  report::Axis x_axis =
      shape.frequency
          ? report::Axis{.label = "frequence", .unit = "Hz", .scale = report::Scale::linear}
          : report::Axis{.label = "temps", .unit = "s", .scale = report::Scale::linear};
  // Magnitudes may span decades; the signed values of a time load may not
  // be drawn on a logarithmic axis.
  const report::Scale y_scale = shape.frequency ? report::Scale::automatic : report::Scale::linear;

  if (shape.header.load_postprocessing) {
    const std::size_t length = count_of(shape.axis_length);
    const std::span<const double> axis =
        std::span<const double>(shape.frequency ? tables.frequency_axis : tables.time_axis)
            .first(std::min(length, tables.frequency_axis.size()));
    const auto modal_rows = count_of(shape.modal_rows);
    const auto response_rows = count_of(shape.response_rows);
    // A record of samples from time 0 ends one step after its last.
    if (!shape.frequency && axis.size() >= 2) {
      x_axis.reaches = axis.back() + (axis.back() - axis[axis.size() - 2]);
    }
    for (std::size_t q = 0; q < quantity_names.size(); ++q) {
      const LineValues values(tables.response[q], length, shape.frequency);
      std::vector<Line> modes;
      std::vector<Line> points;
      for (std::size_t row = 0; row < response_rows; ++row) {
        Line line{.what = quantity_names[q],
                  .where = row_name(shape, row),
                  .quantity = q,
                  .row = row,
                  .peak = values.peak(row)};
        (row < modal_rows ? modes : points).push_back(line);
        peaks.push_back(std::move(line));
        if (peaks.size() > 4 * peaks_listed) {
          peaks = largest(std::move(peaks), peaks_listed);
        }
      }
      for (const auto &[lines, which] : {std::pair{&points, "points de controle"},
                                         std::pair{&modes, "modes de plus grands pics"}}) {
        if (lines->empty() || length == 0) {
          continue;
        }
        report::Plot plot{.title = title + " : " + quantity_names[q] + ", " + which,
                          .x = x_axis,
                          .y = {.label = shape.frequency ? modulus_names[q] : quantity_names[q],
                                .unit = "",
                                .scale = y_scale},
                          .series = {}};
        const bool all = lines == &points && lines->size() <= lines_per_plot;
        for (const Line &line : all ? *lines : largest(*lines, lines_per_plot)) {
          plot.series.push_back(series_of(line, values, axis));
        }
        page_.plot(plot);
      }
    }
  }

  if (shape.forces_wanted && results.force_columns > 0) {
    // The force file leaves out the first frequency; so does the page.
    const std::size_t frequencies = count_of(shape.header.force_frequency_count);
    const std::size_t unknowns = count_of(shape.header.modal_dof_count);
    const std::size_t columns = count_of(results.force_columns);
    const std::span<const double> axis =
        std::span<const double>(tables.force_axis)
            .first(std::min(frequencies, tables.force_axis.size()));
    // The magnitude of a column at each frequency: the root of the sum of the
    // squared magnitudes over the modal unknowns.
    ComplexTable magnitudes;
    magnitudes.resize(frequencies * columns);
    for (std::size_t c = 0; c < columns; ++c) {
      for (std::size_t k = 0; k < frequencies; ++k) {
        double sum = 0.0;
        for (std::size_t j = 0; j < unknowns; ++j) {
          sum += std::norm(tables.force[k + frequencies * (j + unknowns * c)]);
        }
        magnitudes[k + frequencies * c] = {std::sqrt(sum), 0.0};
      }
    }
    const LineValues values(magnitudes, frequencies, true);
    report::Plot plot{
        .title = title + " : forces induites",
        .x = {.label = "frequence", .unit = "Hz", .scale = report::Scale::linear},
        .y = {.label = "module de la force induite", .unit = "", .scale = report::Scale::automatic},
        .series = {}};
    std::vector<Line> force_lines;
    for (std::size_t c = 0; c < columns; ++c) {
      force_lines.push_back({.what = "force",
                             .where = "colonne " + std::to_string(c + 1),
                             .quantity = quantity_names.size(),
                             .row = c,
                             .peak = values.peak(c, 1)});
      plot.series.push_back(series_of(force_lines.back(), values, axis, 1));
    }
    page_.plot(plot);
    for (Line &line : force_lines) {
      peaks.push_back(std::move(line));
    }
  }

  peaks = largest(std::move(peaks), peaks_listed);
  report::Table table{.caption = "Les " + std::to_string(peaks_listed) + " plus grands pics",
                      .header = {"grandeur", "ligne", "abscisse", "module"},
                      .rows = {}};
  for (const Line &line : peaks) {
    if (line.peak.magnitude < 0.0) {
      continue;
    }
    const bool in_time = line.quantity < quantity_names.size() && !shape.frequency;
    const std::vector<double> &axis =
        line.quantity == quantity_names.size()
            ? tables.force_axis
            : (shape.frequency ? tables.frequency_axis : tables.time_axis);
    const double at = line.peak.at < axis.size() ? axis[line.peak.at] : 0.0;
    table.rows.push_back({line.what, line.where, number(at) + (in_time ? " s" : " Hz"),
                          number(line.peak.magnitude)});
  }
  if (table.rows.empty()) {
    page_.paragraph("Aucune valeur.");
    return;
  }
  page_.table(table);
}

void RunPage::write(std::string_view file_name) {
  // The page itself is not digested: the watch ends with the run's files.
  watch_files({});
  report::Page page(title_);
  report::describe_run(
      page,
      {.program = "ptmurve", .time = time_, .answers = answers_, .files = digests_.finished()});
  page.append(page_);
  write_staged_text(page_unit, file_name, page.html());
}

} // namespace ssi::postproc
