/*
 * Collects the amplitude spectra of a run while its signal files are written, then lays out one
 * HTML page, in French, from the model, the file digests and those spectra. Each spectrum is
 * reduced on arrival and filed under its load, so the final writing only assembles what is already
 * held. The model is kept by reference and read late, so it must outlive the page and be filled
 * before the first spectrum comes. Files are watched from construction until the page is written
 * or destroyed.
 */
#include "report_page.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "files/units.h"
#include "generator/unit_numbers.h"
#include "report/axis_ticks.h"
#include "report/column_decimator.h"
#include "report/page.h"
#include "report/plot.h"
#include "report/run_record.h"

namespace ssi::generator {

namespace {

std::string number(double value) { return report::short_number(value, 6); }
std::string number(Int value) { return std::to_string(value); }
std::string yes_no(bool value) { return value ? "oui" : "non"; }
// Fixed strings are padded with blanks to 70 or 80 characters; without the trim the padding would
// go into the page.
std::string text(std::string_view fixed) { return std::string(trim_right(fixed)); }

std::string kind_text(LoadKind kind) {
  switch (kind) {
  case LoadKind::structure_items_only:
    return "chargements de structure seuls";
  case LoadKind::seismic:
    return "excitation sismique";
  case LoadKind::soil_sources:
    return "sources ponctuelles dans le sol";
  case LoadKind::fluid_sources:
    return "sources dans le fluide";
  }
  // A value that no case names ends here and shows as its bare code.
  return std::to_string(static_cast<Int>(kind));
}

std::string type_text(SignalType type) {
  // The word for "none" is four blanks, which would leave an invisible gap in a curve's name, so
  // it gets a text of its own.
  return type == SignalType::none ? "sans type" : std::string(signal_type_word(type));
}

std::string axis_text(const Load &load) {
  // Time is tested before frequency, as in spectrum_axis, so the text and the plot describe the
  // same axis if both flags are set.
  if (load.is_time) {
    return "temps : " + number(load.time.step_count) + " pas de " + number(load.time.step) +
           " s, spectre de " + number(load.time.spectrum_count) + " frequences au pas de " +
           number(load.time.spectrum_step) + " Hz";
  }
  if (load.is_freq) {
    return "frequence : " + number(load.frequency.count) + " frequences au pas de " +
           number(load.frequency.step) + " Hz, jusqu'a " + number(load.frequency.maximum) + " Hz";
  }
  return "ni temps ni frequence";
}

// The spectra's frequency range, known before the first value comes.
std::pair<Int, double> spectrum_axis(const Load &load) {
  if (load.is_time) {
    return {load.time.spectrum_count, load.time.spectrum_step};
  }
  // A load with neither axis also ends here, with count 0 and step 0; observe_spectrum then falls
  // back to an axis from 0 to 1.
  return {load.frequency.count, load.frequency.step};
}

void describe_input(const Model &model, report::Page &page) {
  page.section("Donnees lues");
  report::KeyValueTable read;
  // In an impedance run adjust_after_reading has cleared the flags of the reduced model and the
  // generalised loads, so these two rows say what the run used, not what the exchange file held.
  read.rows = {
      {"titre", text(model.title.view())},
      {"fichier d'echange", text(model.answers.exchange_file.view())},
      {"fichier options", text(model.answers.options_file.view())},
      {"fichier de sol", text(model.answers.soil_file.view())},
      {"calcul des impedances", yes_no(model.answers.impedance_mode)},
      {"noeuds", number(model.node_count)},
      {"elements", number(model.element_count)},
      {"groupes d'elements", number(model.element_group_count)},
      {"elements de points de controle", number(model.control_element_count)},
      {"modes statiques", number(model.static_mode_count)},
      {"modes dynamiques", number(model.dynamic_mode_count)},
      {"modele reduit", yes_no(model.reduced_model_given)},
      {"chargements generalises", yes_no(model.generalised_loads_given)},
      {"chargements", number(model.load_count)},
  };
  page.key_values(read);

  report::Table subdomains{
      .caption = "Sous-domaines", .header = {"numero", "description", "groupes"}, .rows = {}};
  for (Int s = 0; s <= subdomain_last; ++s) {
    const Subdomain &subdomain = model.subdomains[s];
    // Both must be empty for a row to be left out: a sub-domain with groups but no description
    // still shows.
    if (subdomain.description.blank() && subdomain.groups.count == 0) {
      continue;
    }
    std::string groups;
    for (const Int group : subdomain.groups.listed()) {
      if (!groups.empty()) {
        groups += ' ';
      }
      groups += number(group);
    }
    // The mark starts from take_answers, which sets index 0 for an impedance run and 1 otherwise.
    subdomains.rows.push_back({number(s) + (s == model.structure_subdomain ? " (structure)" : ""),
                               text(subdomain.description.view()), groups});
  }
  if (!subdomains.rows.empty()) {
    page.table(subdomains);
  }

  report::Table loads{.caption = "Chargements",
                      .header = {"chargement", "nature", "axe", "items de structure",
                                 "points de sol", "points de fluide"},
                      .rows = {}};
  for (Int k = 1; k <= model.load_count; ++k) {
    const Load &load = model.loads[k];
    loads.rows.push_back({number(k), kind_text(load.kind), axis_text(load),
                          number(load.structure_items.count), number(load.soil_points.count),
                          number(load.fluid_points.count)});
  }
  if (!loads.rows.empty()) {
    page.table(loads);
  }

  page.subsection("Options en vigueur");
  const FrequencyAxis &range = model.frequency_range;
  report::KeyValueTable options;
  // A list of frequencies replaces the range, by the same count that write_frequency_file tests,
  // so the page shows the one that was written.
  options.rows = {
      {"frequences", model.freq_list_count > 0
                         ? number(model.freq_list_count) + " frequences listees"
                         : "de " + number(range.minimum) + " a " + number(range.maximum) +
                               " Hz, pas " + number(range.step) + " Hz"},
      {"Z0", number(model.z0)},
      {"fichier de commandes", yes_no(model.command_file_wanted)},
      {"surface libre", yes_no(model.surface_flag)},
      {"RFIC", number(model.rfic)},
      {"points de controle (CONT)", number(model.control_point_count)},
      {"resultats binaires", yes_no(model.binary_flag)},
      {"coefficient ALLU", number(model.allu_coefficient)},
      {"ondes inclinees", yes_no(model.inclined_waves)},
      {"signaux des chargements", yes_no(model.load_postprocessing)},
  };
  if (!model.signal_request.blank()) {
    options.rows.emplace_back("signal demande", text(model.signal_request.view()));
  }
  page.key_values(options);
}

// The dialogue's answers as the run took them, whether asked or given as
// options.
report::KeyValueTable answers_of(const Answers &answers) {
  report::KeyValueTable table{{
      {"fichier d'echange", text(answers.exchange_file.view())},
      {"nom generique", text(answers.generic_name.view())},
      {"base de stockage", text(answers.storage_dir.view())},
      {"fichier options", text(answers.options_file.view())},
      {"calcul des impedances", yes_no(answers.impedance_mode)},
  }};
  // take_answers blanks these two names in other runs, where the rows would be empty.
  if (answers.impedance_mode) {
    table.rows.emplace_back("fichier resultat des impedances",
                            text(answers.impedance_result_file.view()));
    table.rows.emplace_back("fichier resultat des forces", text(answers.force_result_file.view()));
  }
  // Added last to keep the order of the dialogue, which asks for the soil file after the two
  // result files.
  table.rows.emplace_back("fichier de sol", text(answers.soil_file.view()));
  return table;
}

// The options' band of frequencies, from the lowest to the highest asked
// for (a list's included); none when the options ask for none.
std::optional<report::Band> band_of(const Model &model) {
  if (model.freq_list_count > 0) {
    const auto listed = model.freq_list.span().first(count_of(model.freq_list_count));
    // The list need not be sorted: 5, 1, 12 gives the band 1 to 12. The count above zero ensures
    // that both iterators point at an entry.
    const auto [low, high] = std::minmax_element(listed.begin(), listed.end());
    return report::Band{*low, *high};
  }
  const FrequencyAxis &range = model.frequency_range;
  // Only a range with both ends at zero or below counts as none; 0 to 30 Hz is still a band.
  if (range.maximum <= 0 && range.minimum <= 0) {
    return std::nullopt;
  }
  return report::Band{range.minimum, range.maximum};
}

} // namespace

// The spectra of one load, each line already reduced to the plot's columns.
struct RunPage::LoadSpectra {
  std::vector<report::Series> series;
};

// The watch keeps the address of digests_, so the page must stay where it was built. The model may
// still be empty here, since only its reference is stored.
RunPage::RunPage(const Model &model) : model_(model), time_(report::run_time()) {
  watch_files({&report::digest_file_read, &report::digest_file_written, &report::digest_file_closed,
               &digests_});
}

// Clears the watch if the page goes before write was called; otherwise its callbacks would keep a
// pointer to destroyed digests. Defined here because LoadSpectra is incomplete in the header.
RunPage::~RunPage() { watch_files({}); }

void RunPage::observe_spectrum(const Load &load, const ItemFamily &family, Int item_number,
                               Int file_number, std::span<const std::complex<double>> values,
                               double frequency_step) {
  Int load_number = 0;
  for (Int k = 1; k <= model_.load_count; ++k) {
    // The load is found by its address, so the caller must pass the model's own entry. A copy
    // matches nothing, and its spectrum is dropped without a message.
    if (&model_.loads[k] == &load) {
      load_number = k;
    }
  }
  if (load_number == 0) {
    return;
  }
  const std::string family_name = &family == &model_.soil_points    ? "point de sol"
                                  : &family == &model_.fluid_points ? "point de fluide"
                                                                    : "item de structure";
  const auto [count, step] = spectrum_axis(load);
  // The last abscissa: 501 frequencies at 0.1 Hz end at 50 Hz. With one frequency or none, 1.0
  // keeps the axis from having zero width.
  const double highest = count > 1 ? static_cast<double>(count - 1) * step : 1.0;
  report::ColumnDecimator line(0.0, highest);
  for (std::size_t k = 0; k < values.size(); ++k) {
    // The root of the norm: std::abs's care for values near the largest
    // double costs ten times as much.
    line.add(static_cast<double>(k) * frequency_step, std::sqrt(std::norm(values[k])));
  }
  std::string file;
  // Pads to two digits as the signal file names do: 7 becomes "07", 12 stays "12".
  if (file_number >= 0 && file_number < 10) {
    file = "0";
  }
  file += number(file_number);
  // Fills the gaps for loads without signals: if the first spectrum belongs to load 3, loads 1 and
  // 2 get empty entries, and the index below exists.
  while (loads_.size() < static_cast<std::size_t>(load_number)) {
    loads_.push_back(std::make_unique<LoadSpectra>());
  }
  // Names read like "07 point de sol 3 ACCE". The item number must lie within 1 to 50, which the
  // table checks.
  loads_[static_cast<std::size_t>(load_number - 1)]->series.push_back(
      {.name = file + " " + family_name + " " + number(item_number) + " " +
               type_text(family.items[item_number].type),
       .points = line.points()});
}

void RunPage::write(std::string_view file_name) {
  // The page itself is not digested: the watch ends with the run's files.
  watch_files({});
  const std::string generic(trim_right(model_.answers.generic_name.view()));
  report::Page page("gtmurve : " + generic);
  // The time shown is the one taken at construction, before the first file was read, not the time
  // of this call.
  report::describe_run(page, {.program = "gtmurve",
                              .time = time_,
                              .answers = answers_of(model_.answers),
                              .files = digests_.finished()});
  describe_input(model_, page);

  page.section("Spectres des signaux");
  if (!model_.load_postprocessing) {
    page.paragraph("Aucun spectre : les fonctions des chargements ne sont pas traitees.");
  }
  const std::optional<report::Band> band = band_of(model_);
  const std::string caption =
      band ? "Bande d'analyse des options : de " + number(band->low) + " a " + number(band->high) +
                 " Hz" + (model_.freq_list_count > 0 ? " (frequences listees)" : "") + "."
           : "";
  // The flag is tested again here so that no load headings follow the paragraph saying there are
  // no spectra.
  for (Int k = 1; k <= model_.load_count && model_.load_postprocessing; ++k) {
    const auto index = static_cast<std::size_t>(k - 1);
    page.subsection("Chargement " + number(k), "chargement-" + number(k));
    // Loads after the last one with a spectrum have no entry at all, while those skipped before it
    // have an empty one; both cases end here.
    if (index >= loads_.size() || loads_[index]->series.empty()) {
      page.paragraph("Aucun signal.");
      continue;
    }
    page.plot(
        {.title = "Chargement " + number(k) + " : amplitude des spectres",
         .x = {.label = "frequence", .unit = "Hz", .scale = report::Scale::linear},
         .y = {.label = "amplitude du spectre", .unit = "", .scale = report::Scale::automatic},
         .series = loads_[index]->series,
         .band = band,
         .caption = caption});
  }

  // Must come before commit_pending_files, which the run calls next to put the staged files in
  // place.
  write_staged_text(page_unit, file_name, page.html());
}

} // namespace ssi::generator
